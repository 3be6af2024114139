/*
 * Builds the language list once from the compiled-in rows, turning each row's group name into a
 * Group. Default is the first row, and Find searches only the rows after it. GroupName turns a
 * Group back into the text the log uses.
 */
#include "widgets/text/Languages.h"

#include "widgets/text/LanguageRows.h"

#include <string_view>

namespace lumbrix {

namespace {

// The build checked every group against these.
Languages::Group GroupOf(std::string_view name) {
    if (name == "supported")
        return Languages::Group::Supported;
    if (name == "chinese")
        return Languages::Group::Chinese;
    if (name == "asian")
        return Languages::Group::Asian;
    // Any other group name falls to Default.
    return Languages::Group::Default;
}

} // namespace

const std::vector<Languages::Language>& Languages::All() {
    // Filled on the first call and kept for the rest of the run; C++ makes this static
    // initialisation run only once.
    static const std::vector<Language> all = [] {
        std::vector<Language> list;
        for (const language_rows::Row& row : language_rows::Rows) {
            list.push_back({row.Code, row.Name, GroupOf(row.Group)});
        }
        return list;
    }();
    return all;
}

const Languages::Language& Languages::Default() {
    // The first row is the default language.
    return All().front();
}

const Languages::Language* Languages::Find(const std::string& code) {
    const std::vector<Language>& all = All();
    // Starts at 1, so the default language's code gives nullptr, as for an unknown code.
    for (std::size_t i = 1; i < all.size(); ++i) {
        if (all[i].Code == code)
            return &all[i];
    }
    return nullptr;
}

const char* Languages::GroupName(Group group) {
    switch (group) {
    case Group::Supported:
        return "supported";
    case Group::Chinese:
        return "Chinese";
    case Group::Asian:
        return "Asian";
    // Default falls through to the shared return below.
    case Group::Default:
        break;
    }
    return "default";
}

} // namespace lumbrix
