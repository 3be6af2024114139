#include "progress/PreferenceJson.h"

#include "engine/util/Exceptions.h"
#include "engine/util/JsonReader.h"

#include <cstdio>
#include <limits>
#include <nlohmann/json.hpp>

namespace lumbrix {

namespace {

void AppendUnit(std::string& out, uint32_t unit) {
    char buffer[8];
    std::snprintf(buffer, sizeof buffer, "\\u%04X", static_cast<unsigned>(unit & 0xFFFFu));
    out += buffer;
}

// The next code point of UTF-8 text, or U+FFFD for a byte that starts no valid sequence.
uint32_t NextCodePoint(std::string_view text, size_t& i) {
    const auto byte = [&](size_t at) { return static_cast<unsigned char>(text[at]); };
    const unsigned char lead = byte(i);
    size_t length = 0;
    uint32_t point = 0;
    uint32_t minimum = 0;
    if (lead < 0x80) {
        ++i;
        return lead;
    } else if ((lead & 0xE0) == 0xC0) {
        // The lead byte sets the sequence length, its payload bits, and the smallest point that
        // length may encode; for example C3 A9 gives (0x03 << 6) | 0x29 = 0xE9.
        length = 2, point = lead & 0x1F, minimum = 0x80;
    } else if ((lead & 0xF0) == 0xE0) {
        length = 3, point = lead & 0x0F, minimum = 0x800;
    } else if ((lead & 0xF8) == 0xF0) {
        length = 4, point = lead & 0x07, minimum = 0x10000;
    } else {
        ++i;
        return 0xFFFD;
    }
    // For a sequence cut short at the end, only the lead byte is consumed, and the bytes after it
    // are decoded on their own.
    if (i + length > text.size()) {
        ++i;
        return 0xFFFD;
    }
    for (size_t k = 1; k < length; ++k) {
        if ((byte(i + k) & 0xC0) != 0x80) {
            // Advancing by one lets the byte that broke the sequence be read as the start of the
            // next character.
            ++i;
            return 0xFFFD;
        }
        point = (point << 6) | (byte(i + k) & 0x3F);
    }
    if (point < minimum || point > 0x10FFFF || (point >= 0xD800 && point <= 0xDFFF)) {
        ++i;
        return 0xFFFD;
    }
    i += length;
    return point;
}

// Members of the root object; everything nested is counted past.
class MemberCollector : public nlohmann::json_sax<nlohmann::json> {
public:
    // A later member with the same key overwrites an earlier one.
    PreferenceFile::ValueMap Values;
    // Root members skipped, by key; the last of a key counts.
    PreferenceFile::DescriptionMap PassedOver;
    std::string Error;

    bool null() override { return Skip("null"); }
    bool boolean(bool value) override { return Accept(value); }
    bool number_integer(number_integer_t value) override {
        // A value that fits 32 bits is stored as int32_t, and any other signed value as int64_t;
        // for example -3000000000 is stored as int64_t.
        if (value >= std::numeric_limits<int32_t>::min() && value <= std::numeric_limits<int32_t>::max()) {
            return Accept(static_cast<int32_t>(value));
        }
        return Accept(static_cast<int64_t>(value));
    }
    bool number_unsigned(number_unsigned_t value) override {
        if (value <= static_cast<uint64_t>(std::numeric_limits<int32_t>::max())) {
            return Accept(static_cast<int32_t>(value));
        }
        if (value <= static_cast<uint64_t>(std::numeric_limits<int64_t>::max())) {
            return Accept(static_cast<int64_t>(value));
        }
        // A value above the int64_t maximum, such as 18446744073709551615, is skipped and
        // described by its decimal digits.
        return Skip(std::to_string(value));
    }
    bool number_float(number_float_t, const string_t& text) override {
        // Fractions and exponent forms such as 1e3 arrive here and are described by their text as
        // written, shortened by Excerpt.
        return Skip(PreferenceJson::Excerpt(text));
    }
    bool string(string_t& value) override { return Accept(std::move(value)); }
    bool binary(binary_t&) override { return Skip("binary data"); }
    bool start_object(std::size_t) override {
        // Only a first value that is an object at depth 0 makes the root an object; with an array
        // or scalar root, Accept and Note record nothing.
        if (depth_ == 0 && !rootSeen_) {
            rootIsObject_ = true;
        }
        Note("an object");
        rootSeen_ = true;
        ++depth_;
        return true;
    }
    bool key(string_t& name) override {
        // Only keys at depth 1 are kept, so key_ still names the root member while that member's
        // nested value is walked.
        if (depth_ == 1 && rootIsObject_) {
            key_ = std::move(name);
        }
        return true;
    }
    bool end_object() override {
        --depth_;
        return true;
    }
    bool start_array(std::size_t) override {
        Note("an array");
        rootSeen_ = true;
        ++depth_;
        return true;
    }
    bool end_array() override {
        --depth_;
        return true;
    }
    // Returning false stops the parse, and sax_parse then returns false, which Read turns into the
    // exception.
    bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception& error) override {
        Error = error.what();
        return false;
    }

private:
    template <typename T> bool Accept(T&& value) {
        // Scalars at depth 0 (a scalar root) and those inside nested containers (depth above 1)
        // are dropped.
        if (depth_ == 1 && rootIsObject_) {
            Values.insert_or_assign(key_, PreferenceValue(std::forward<T>(value)));
        }
        rootSeen_ = true;
        return true;
    }
    bool Skip(std::string description) {
        Note(std::move(description));
        rootSeen_ = true;
        return true;
    }
    // A member of the root object that gives no value.
    void Note(std::string description) {
        // start_object and start_array call this before raising depth_, so a container that is a
        // root member's value is noted at depth 1.
        if (depth_ == 1 && rootIsObject_) {
            PassedOver.insert_or_assign(key_, std::move(description));
        }
    }

    size_t depth_ = 0;
    bool rootSeen_ = false;
    bool rootIsObject_ = false;
    std::string key_;
};

// Enough of the library's message for what it says and where.
constexpr size_t MessageBytes = 240;

// The library's message without its "[json.exception...] " prefix.
std::string PlainMessage(const std::string& message) {
    if (!message.empty() && message.front() == '[') {
        size_t close = message.find("] ");
        if (close != std::string::npos) {
            return message.substr(close + 2);
        }
    }
    return message;
}

} // namespace

std::string PreferenceJson::Quote(std::string_view text) {
    std::string out;
    out.reserve(text.size() + 2);
    out += '"';
    size_t i = 0;
    while (i < text.size()) {
        uint32_t point = NextCodePoint(text, i);
        switch (point) {
        case '\b':
            out += "\\b";
            break;
        case '\t':
            out += "\\t";
            break;
        case '\n':
            out += "\\n";
            break;
        case '\f':
            out += "\\f";
            break;
        case '\r':
            out += "\\r";
            break;
        case '\\':
            out += "\\\\";
            break;
        case '"':
        case '<':
        case '>':
        case '&':
        case '\'':
        case '+':
            AppendUnit(out, point);
            break;
        default:
            // Controls, DEL and every non-ASCII point below U+10000 take one unit each.
            if (point < 0x20 || point == 0x7F || (point >= 0x80 && point < 0x10000)) {
                AppendUnit(out, point);
            } else if (point >= 0x10000) {
                uint32_t offset = point - 0x10000;
                AppendUnit(out, 0xD800 + (offset >> 10));
                AppendUnit(out, 0xDC00 + (offset & 0x3FF));
            } else {
                out += static_cast<char>(point);
            }
            break;
        }
    }
    out += '"';
    return out;
}

std::string PreferenceJson::Write(const PreferenceFile::ValueMap& values) {
    if (values.empty()) {
        // An empty map is written without line ends.
        return "{}";
    }
    std::string out = "{\n";
    bool first = true;
    // Entries come out in OrdinalLess order, so the same values always give the same text.
    for (const auto& [key, value] : values) {
        if (!first) {
            out += ",\n";
        }
        first = false;
        out += "  ";
        out += Quote(key);
        out += ": ";
        if (const auto* small = std::get_if<int32_t>(&value)) {
            out += std::to_string(*small);
        } else if (const auto* large = std::get_if<int64_t>(&value)) {
            out += std::to_string(*large);
        } else if (const auto* flag = std::get_if<bool>(&value)) {
            out += *flag ? "true" : "false";
        } else {
            out += Quote(std::get<std::string>(value));
        }
    }
    out += "\n}";
    return out;
}

std::string_view PreferenceJson::Head(std::string_view text, size_t limit) {
    if (text.size() <= limit) {
        return text;
    }
    size_t cut = limit;
    // Steps back over continuation bytes so the cut falls before a lead byte; "abcd" followed by
    // C3 A9 with a limit of 5 gives "abcd".
    while (cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80) {
        --cut;
    }
    return text.substr(0, cut);
}

std::string PreferenceJson::Excerpt(std::string_view text, size_t limit) {
    const std::string_view head = Head(text, limit);
    if (head.size() == text.size()) {
        return std::string(text);
    }
    // Example: 100 ASCII bytes with a limit of 64 give the first 64 bytes followed by "... (100
    // bytes)".
    return std::string(head) + "... (" + std::to_string(text.size()) + " bytes)";
}

PreferenceFile::ValueMap PreferenceJson::Read(std::string_view text) {
    return Read(text, nullptr);
}

PreferenceFile::ValueMap PreferenceJson::Read(std::string_view text, PreferenceFile::DescriptionMap* passedOver) {
    // Numbers beyond double range would fail the whole document; they are fractions to skip.
    std::string clamped(text);
    tarvel2d::JsonReader::ClampHugeNumbers(clamped);
    MemberCollector collector;
    bool parsed = false;
    try {
        // Strict mode rejects text after the root value, and the false flag makes comments errors;
        // library exceptions are recorded like parse errors.
        parsed =
            nlohmann::json::sax_parse(clamped, &collector, nlohmann::json::input_format_t::json, true, false);
    } catch (const nlohmann::json::exception& error) {
        collector.Error = error.what();
    }
    if (!parsed) {
        // The library quotes the token it stopped in, which may be a whole megabyte of text.
        throw tarvel2d::InvalidDataException(
            "The text is not valid JSON: " +
            PreferenceJson::Excerpt(PlainMessage(collector.Error.empty() ? "unexpected end" : collector.Error),
                                    MessageBytes));
    }
    if (passedOver != nullptr) {
        for (auto& [key, description] : collector.PassedOver) {
            // A key that held a value anywhere is not reported, whatever the order: both {"A":
            // null, "A": 1} and {"A": 1, "A": null} keep A as 1 and note nothing.
            if (!collector.Values.contains(key)) {
                passedOver->insert_or_assign(key, std::move(description));
            }
        }
    }
    return std::move(collector.Values);
}

} // namespace lumbrix
