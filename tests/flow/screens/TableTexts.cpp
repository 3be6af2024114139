#include "tests/flow/screens/TableTexts.h"

#include <gtest/gtest.h>
#include <pugixml.hpp>

#include <sstream>

namespace lumbrix::test::screens {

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

} // namespace lumbrix::test::screens
