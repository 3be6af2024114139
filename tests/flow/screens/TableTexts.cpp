/*
 * Reads the XML string tables beside the content generator and lists the languages a test can
 * start the program in. Each language gets a locale and a table path, with the default language
 * first.
 */
#include "tests/flow/screens/TableTexts.h"

#include "widgets/text/Languages.h"

#include <gtest/gtest.h>
#include <pugixml.hpp>

#include <algorithm>
#include <cctype>
#include <sstream>

namespace lumbrix::test::screens {

// Trims spaces and tabs from each line of a string's text, drops blank lines and rejoins the rest
// with "\n", so "\n  Hi\n\t there \n" becomes "Hi\nthere". A later duplicate name overwrites the
// earlier one. A table that fails to load records a test failure.
std::map<std::string, std::string> TableTexts(const std::filesystem::path& table) {
    pugi::xml_document document;
    EXPECT_TRUE(document.load_file(table.c_str())) << table;
    std::map<std::string, std::string> texts;
    for (pugi::xml_node text : document.document_element().children("string")) {
        std::string tidy;
        std::istringstream lines(text.text().get());
        for (std::string line; std::getline(lines, line);) {
            const auto from = line.find_first_not_of(" \t");
            const auto to = line.find_last_not_of(" \t");
            if (from != std::string::npos)
                tidy += (tidy.empty() ? "" : "\n") + line.substr(from, to - from + 1);
        }
        texts[text.attribute("name").value()] = tidy;
    }
    return texts;
}

const std::filesystem::path& TablesFolder() {
    static const std::filesystem::path folder =
        std::filesystem::path(LUMBRIX_SOURCE_DIR) / "tools" / "contentgen" / "text";
    return folder;
}

// Other languages take an upper-cased region from their code, so "de" gives "de_DE.UTF-8" and
// "values.de.xml". The default is skipped in the loop because it is already first.
std::vector<TableLanguage> TableLanguages() {
    std::vector<TableLanguage> languages{{Languages::Default().Code, "C.UTF-8", TablesFolder() / "values.xml"}};
    for (const Languages::Language& listed : Languages::All()) {
        if (listed.Code == Languages::Default().Code)
            continue;
        std::string region = listed.Code;
        std::transform(region.begin(), region.end(), region.begin(),
                       [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
        languages.push_back(
            {listed.Code, listed.Code + "_" + region + ".UTF-8", TablesFolder() / ("values." + listed.Code + ".xml")});
    }
    return languages;
}

} // namespace lumbrix::test::screens
