#include "backends/canvas/vulkan/VulkanStream.h"

#include <algorithm>

namespace lumbrix::canvas {

VulkanStream::Room VulkanStream::Take(const VulkanContext& context, VkDeviceSize bytes, VkDeviceSize alignment) {
    VkDeviceSize at = (used_ + alignment - 1) / alignment * alignment;
    if (current_ >= blocks_.size() || at + bytes > blocks_[current_].Size) {
        // The next block that holds it, skipping kept blocks too small; a new one when none does.
        if (current_ < blocks_.size()) {
            ++current_;
        }
        while (current_ < blocks_.size() && blocks_[current_].Size < bytes) {
            ++current_;
        }
        if (current_ >= blocks_.size()) {
            blocks_.push_back(VulkanBuffer::Make(context, std::max(bytes, blockSize_), usage_));
            current_ = blocks_.size() - 1;
        }
        at = 0;
    }
    used_ = at + bytes;
    taken_ += bytes;
    VulkanBuffer& block = blocks_[current_];
    return {block.Buffer, at, block.Mapped + at};
}

void VulkanStream::Recycle(const VulkanContext& context) {
    // Blocks of the usual size stay for the next frame, larger ones go.
    auto large = std::stable_partition(blocks_.begin(), blocks_.end(),
                                       [this](const VulkanBuffer& block) { return block.Size == blockSize_; });
    for (auto it = large; it != blocks_.end(); ++it) {
        it->Destroy(context);
    }
    blocks_.erase(large, blocks_.end());
    current_ = 0;
    used_ = 0;
    taken_ = 0;
}

void VulkanStream::Destroy(const VulkanContext& context) {
    for (VulkanBuffer& block : blocks_) {
        block.Destroy(context);
    }
    blocks_.clear();
    current_ = 0;
    used_ = 0;
    taken_ = 0;
}

} // namespace lumbrix::canvas
