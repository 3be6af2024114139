#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace lumbrix {

// A native message box through SDL, its text wrapped for readability.
class NativeMessageBox {
public:
    struct Button {
        int Id = 0;
        std::string Text;
        std::uint32_t Flags = 0;
        bool operator==(const Button&) const = default;
        // "Button { Id = 1, Text = Open log folder, Flags = 0 }"
        std::string ToString() const;
    };

    // The pressed button's id, or fallbackId when the box cannot be shown.
    static int Show(std::uint32_t flags, const std::string& title, const std::string& message, int fallbackId,
                    const std::vector<Button>& buttons);

    // Lines longer than 80 characters broken at the last blank (dropped) or hard at 80.
    static std::string WrapMessage(const std::string& text);
};

} // namespace lumbrix
