#pragma once

#include "engine/content/IGraphicsDeserializer.h"
#include "engine/content/ValueSyntax.h"

namespace tarvel2d {

// Steps shared by the XML deserializers: an element's settings and the attribute value syntaxes.
class GraphicsDeserializerBase : public IGraphicsDeserializer {
public:
    const std::string& Extension() const override;

    // The attributes of the element's `config` child; null when it has none.
    static std::shared_ptr<const ConfigSettings> GetConfig(const pugi::xml_node& element);

    static Rectangle RectFromString(std::string_view text) { return ValueSyntax::RectFromString(text); }
    static Vector2 VectorFromString(std::string_view text) { return ValueSyntax::VectorFromString(text); }
    // Absent text (null) gives 0.
    static float ToSingle(const char* text) { return text == nullptr ? 0.0f : ValueSyntax::ToSingle(text); }
    static int ToInt(std::string_view text) { return ValueSyntax::ToInt(text); }
};

} // namespace tarvel2d
