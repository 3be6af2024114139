#pragma once

#include <string>
#include <vector>

namespace lumbrix {

// The game's languages, from the one list tools/contentgen/text/languages.txt (compiled in by the
// build): the default language first, English, whose table is "values"; then every language with
// a table of its own ("values.<code>").
class Languages {
public:
    // The label layouts a language's texts take.
    enum class Group { Default, Supported, Chinese, Asian };

    struct Language {
        // As a locale names it: two or three small letters.
        std::string Code;
        // In English.
        std::string Name;
        Group TextGroup = Group::Default;
    };

    static const std::vector<Language>& All();
    static const Language& Default();
    // The language of the code with a table of its own; none for the default language's code and
    // for any code the list lacks.
    static const Language* Find(const std::string& code);
    // As the log names the group: "default", "supported", "Chinese", "Asian".
    static const char* GroupName(Group group);
};

} // namespace lumbrix
