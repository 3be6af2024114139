#pragma once

#include <optional>
#include <string>
#include <vector>

namespace lumbrix::levelbuckets {

// A point or an offset in level pixels, y up.
struct Offset {
    float X = 0.0f;
    float Y = 0.0f;
};

// One correction of the table: what a level needs in one bucket beyond the bucket's rule.
struct Correction {
    enum class Kind {
        // The whole level moved up by Y pixels (down when negative) in place of the bucket's rule.
        Shift,
        // One item (by its id) moved by the offset.
        Move,
        // The solution's touches at points in the frames First to Last moved by the offset.
        Touches,
        // In a taller bucket, a rock ceiling over the whole width at the master's top edge, so what
        // bounced off the top of the master's screen bounces off it.
        Ceiling,
    };
    int Level = 0;
    // "" (the base folder), "16X9" or "4X3".
    std::string Bucket;
    Kind What = Kind::Shift;
    std::string Item;
    Offset By;
    int First = 0;
    int Last = 0;
    // Where it is written, for messages: "<table>, line <n>".
    std::string Where;
};

// The table of per-level corrections (tools/levels/buckets.txt): one correction a line,
//   <level> <bucket> shift <dy>
//   <level> <bucket> move <id> <dx>,<dy>
//   <level> <bucket> touches <first>-<last> <dx>,<dy>
//   <level> <bucket> ceiling
// with the bucket 16X9, 4X3 or base; '#' starts a comment. A bad line is a std::runtime_error
// naming the table and the line.
class BucketTable {
public:
    static BucketTable Parse(const std::string& text, const std::string& source);
    static BucketTable Load(const std::string& path);

    // The corrections of one level in one bucket, in table order.
    std::vector<Correction> For(int level, const std::string& bucket) const;
    const std::vector<Correction>& All() const { return corrections_; }

private:
    std::vector<Correction> corrections_;
};

// A number of the table or a level file ("12", "-0.5"); none when the text is not wholly one.
std::optional<float> ParseNumber(const std::string& text);
// "X,Y"; none when malformed.
std::optional<Offset> ParseOffset(const std::string& text);

} // namespace lumbrix::levelbuckets
