/*
 * Shows a native SDL message box whose text is wrapped first. WrapMessage decodes UTF-8 into
 * UTF-16 units and splits the text at CR, LF or CRLF. It breaks each line longer than 80 units at
 * its last blank or hard, then encodes the result back to UTF-8. Show builds SDL's button records
 * from pointers into the caller's strings, which only need to live until SDL_ShowMessageBox
 * returns.
 */
#include "backends/diagnostics/NativeMessageBox.h"

#include <SDL.h>

namespace lumbrix {

namespace {

constexpr size_t WrapWidth = 80;

// Lines are measured in UTF-16 units, so a character outside the basic plane counts twice
// and is never split.
std::u16string ToUtf16(const std::string& text) {
    std::u16string out;
    for (size_t i = 0; i < text.size();) {
        unsigned char c = static_cast<unsigned char>(text[i]);
        // An invalid lead byte, a truncated sequence or a bad continuation byte becomes U+FFFD and
        // consumes just one byte, so decoding resumes at the next byte.
        char32_t code = 0xFFFD;
        size_t length = 1;
        if (c < 0x80) {
            code = c;
        } else if ((c >> 5) == 0x6) {
            length = 2;
        } else if ((c >> 4) == 0xE) {
            length = 3;
        } else if ((c >> 3) == 0x1E) {
            length = 4;
        }
        if (length > 1) {
            if (i + length > text.size()) {
                length = 1;
            } else {
                // Keeps the lead byte's payload bits: for length 2, 0xFF >> 3 = 0x1F (5 bits); for
                // 3, 0x0F; for 4, 0x07.
                code = c & (0xFF >> (length + 1));
                for (size_t k = 1; k < length; ++k) {
                    unsigned char next = static_cast<unsigned char>(text[i + k]);
                    // A continuation byte must have the form 10xxxxxx.
                    if ((next >> 6) != 0x2) {
                        code = 0xFFFD;
                        length = 1;
                        break;
                    }
                    code = (code << 6) | (next & 0x3F);
                }
            }
        }
        // Split into a surrogate pair. For U+1F600: 0x1F600 - 0x10000 = 0xF600; the high unit is
        // 0xD800 + 0x3D = 0xD83D and the low unit is 0xDC00 + 0x200 = 0xDE00.
        if (code >= 0x10000 && code <= 0x10FFFF) {
            code -= 0x10000;
            out += static_cast<char16_t>(0xD800 + (code >> 10));
            out += static_cast<char16_t>(0xDC00 + (code & 0x3FF));
        } else {
            out += static_cast<char16_t>(code);
        }
        i += length;
    }
    return out;
}

std::string ToUtf8(const std::u16string& text) {
    std::string out;
    for (size_t i = 0; i < text.size(); ++i) {
        char32_t code = text[i];
        // Only a high surrogate followed by a low one is recombined; a lone surrogate is encoded
        // on its own as three bytes.
        if (code >= 0xD800 && code <= 0xDBFF && i + 1 < text.size() && text[i + 1] >= 0xDC00 &&
            text[i + 1] <= 0xDFFF) {
            code = 0x10000 + ((code - 0xD800) << 10) + (text[i + 1] - 0xDC00);
            ++i;
        }
        if (code < 0x80) {
            out += static_cast<char>(code);
        } else if (code < 0x800) {
            out += static_cast<char>(0xC0 | (code >> 6));
            out += static_cast<char>(0x80 | (code & 0x3F));
        } else if (code < 0x10000) {
            out += static_cast<char>(0xE0 | (code >> 12));
            out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (code & 0x3F));
        } else {
            out += static_cast<char>(0xF0 | (code >> 18));
            out += static_cast<char>(0x80 | ((code >> 12) & 0x3F));
            out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (code & 0x3F));
        }
    }
    return out;
}

std::string FlagNames(std::uint32_t flags) {
    std::string names;
    auto add = [&names](const char* name) {
        if (!names.empty()) {
            names += ", ";
        }
        names += name;
    };
    if (flags & SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT) {
        add("ReturnKeyDefault");
    }
    if (flags & SDL_MESSAGEBOX_BUTTON_ESCAPEKEY_DEFAULT) {
        add("EscapeKeyDefault");
    }
    // "0" when neither known flag is set, as in the header's example.
    return names.empty() ? "0" : names;
}

} // namespace

std::string NativeMessageBox::Button::ToString() const {
    return "Button { Id = " + std::to_string(Id) + ", Text = " + Text + ", Flags = " + FlagNames(Flags) +
           " }";
}

int NativeMessageBox::Show(std::uint32_t flags, const std::string& title, const std::string& message,
                           int fallbackId, const std::vector<Button>& buttons) {
    std::string wrapped = WrapMessage(message);
    std::vector<SDL_MessageBoxButtonData> records;
    records.reserve(buttons.size());
    for (const Button& button : buttons) {
        // The records hold pointers into buttons' strings, so buttons must outlive the call, which
        // it does as a parameter.
        records.push_back(SDL_MessageBoxButtonData{button.Flags, button.Id, button.Text.c_str()});
    }
    SDL_MessageBoxData data{};
    data.flags = flags;
    data.window = nullptr;
    data.title = title.c_str();
    data.message = wrapped.c_str();
    data.numbuttons = static_cast<int>(records.size());
    data.buttons = records.data();
    data.colorScheme = nullptr;
    // Preset to the fallback. A non-zero result from SDL means the box was not shown, and the
    // fallback is returned.
    int pressed = fallbackId;
    if (SDL_ShowMessageBox(&data, &pressed) != 0) {
        return fallbackId;
    }
    return pressed;
}

std::string NativeMessageBox::WrapMessage(const std::string& text) {
    std::u16string all = ToUtf16(text);
    std::u16string out;
    size_t start = 0;
    // The comparison uses <= so that empty text still yields one empty line.
    while (start <= all.size()) {
        size_t end = start;
        while (end < all.size() && all[end] != u'\r' && all[end] != u'\n') {
            ++end;
        }
        std::u16string line = all.substr(start, end - start);
        while (line.size() > WrapWidth) {
            size_t blank = std::u16string::npos;
            // Searches from index 80 down to 1. line[80] exists because the line is longer than
            // 80. A blank at index 0 is never used, so each pass cuts at least one unit. A blank
            // at 80 gives exactly 80 units, and the blank is dropped.
            for (size_t i = WrapWidth; i >= 1; --i) {
                if (line[i] == u' ') {
                    blank = i;
                    break;
                }
            }
            if (blank != std::u16string::npos) {
                out += line.substr(0, blank);
                line.erase(0, blank + 1);
            } else {
                // Cuts at 79 when unit 79 is a high surrogate, so a pair is never split across
                // lines.
                size_t cut = (line[WrapWidth - 1] >= 0xD800 && line[WrapWidth - 1] <= 0xDBFF) ? WrapWidth - 1
                                                                                              : WrapWidth;
                out += line.substr(0, cut);
                line.erase(0, cut);
            }
            out += u'\n';
        }
        out += line;
        out += u'\n';
        if (end >= all.size()) {
            break;
        }
        // CRLF counts as one break; a lone CR or LF also counts as one.
        start = end + ((all[end] == u'\r' && end + 1 < all.size() && all[end + 1] == u'\n') ? 2 : 1);
        // A text ending in a break keeps an empty last line. For "a\n", out becomes "a\n\n" and,
        // after the final pop, "a\n".
        if (start == all.size()) {
            out += u'\n';
            break;
        }
    }
    // Removes the line feed added after the last line.
    if (!out.empty()) {
        out.pop_back();
    }
    return ToUtf8(out);
}

} // namespace lumbrix
