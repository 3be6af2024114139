#pragma once


#include <cstdlib>
#include <exception>
#include <functional>
#include <sstream>
#include <string>
#include <typeinfo>

#include <pugixml.hpp>

#include "content/levels/LevelDump.h"
#include "content/levels/LevelXmlReader.h"
#include "engine/util/TypeName.h"

namespace lumbrix::test {

// What a read gives: its text, or "<kind>: <message>".
inline std::string Outcome(const std::function<std::string()>& read) {
    try {
        return read();
    } catch (const std::exception& error) {
        return tarvel2d::ShortTypeName(typeid(error)) + ": " + error.what();
    }
}

// A whole document read as a level, dumped.
inline std::string ReadDocument(const std::string& xml) {
    return Outcome([&] {
        std::istringstream stream(xml);
        return LevelDump::Dump(*LevelXmlReader::Read(stream));
    });
}

// The root element of a document read as one value, dumped with the path "v".
inline std::string ReadElement(const std::string& xml) {
    return Outcome([&] {
        pugi::xml_document document;
        if (!document.load_string(xml.c_str(), pugi::parse_default | pugi::parse_comments | pugi::parse_pi))
            return std::string("bad fixture");
        return LevelDump::Dump("v", LevelXmlReader::Read(document.document_element()));
    });
}

// A level document around the given items and level properties elements.
inline std::string LevelXml(const std::string& inner) {
    return "<level __type__=\"Level\">" + inner + "</level>";
}

inline const std::string EmptyParts =
    "<items __type__=\"NSMutableArray\"/><levelProperties __type__=\"NSMutableDictionary\"/>";

} // namespace lumbrix::test
