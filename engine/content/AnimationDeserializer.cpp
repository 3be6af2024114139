/*
 * Turns an animation XML element into AnimationData. The element may carry precalculated bounds
 * and settings. It needs a children element, whose entries may carry settings, and a frames
 * element, whose element children each become one keyframe. Non-element nodes such as comments and
 * text are skipped throughout, and a missing children or frames element throws
 * InvalidDataException.
 */
#include "engine/content/AnimationDeserializer.h"

#include <pugixml.hpp>

#include "engine/util/Exceptions.h"

namespace tarvel2d {

namespace {

// The message names both the parent element and the missing child.
pugi::xml_node RequiredChild(const pugi::xml_node& element, const char* name) {
    pugi::xml_node child = element.child(name);
    if (!child)
        throw InvalidDataException(std::string("Animation ") + element.name() + " has no " + name +
                                   " element.");
    return child;
}

} // namespace

std::shared_ptr<IConfig> AnimationDeserializer::Deserialize(const std::string&,
                                                            const pugi::xml_node& element) {
    return Read(element);
}

std::shared_ptr<AnimationData> AnimationDeserializer::Read(const pugi::xml_node& element) const {
    auto data = std::make_shared<AnimationData>();
    if (pugi::xml_attribute bounds = element.attribute("precalculatedBounds"))
        data->SetPrecalculatedBounds(RectFromString(bounds.value()));
    data->SetConfig(GetConfig(element));
    for (pugi::xml_node child : RequiredChild(element, "children").children()) {
        if (child.type() != pugi::node_element)
            continue;
        // Keyed by element name, so a later child with the same name replaces the earlier
        // settings.
        if (auto settings = GetConfig(child)) {
            // The map is created for the first child that has settings, so it stays null when none
            // do.
            if (!data->ChildrenConfigs())
                data->SetChildrenConfigs(std::make_shared<AnimationData::ChildConfigMap>());
            (*data->ChildrenConfigs())[child.name()] = std::move(settings);
        }
    }
    for (pugi::xml_node keyframe : RequiredChild(element, "frames").children()) {
        if (keyframe.type() == pugi::node_element)
            data->Frames().push_back(GetAnimationFrame(keyframe));
    }
    return data;
}

// Each element child of a keyframe becomes one state named after that element; attributes it lacks
// keep the AnimationFrameData defaults (alpha 1, scale 1, white, visible).
AnimationData::Keyframe AnimationDeserializer::GetAnimationFrame(const pugi::xml_node& keyframe) {
    AnimationData::Keyframe states;
    for (pugi::xml_node node : keyframe.children()) {
        if (node.type() != pugi::node_element)
            continue;
        AnimationFrameData state;
        state.Name = node.name();
        // Read in this order so a state with several faults reports the first of them.
        if (auto a = node.attribute("alpha"))
            state.Alpha = ValueSyntax::ToSingle(a.value());
        if (auto a = node.attribute("position"))
            state.Position = VectorFromString(a.value());
        if (auto a = node.attribute("rotation"))
            state.Rotation = ValueSyntax::ToSingle(a.value());
        if (auto a = node.attribute("scale"))
            state.Scale = VectorFromString(a.value());
        if (auto a = node.attribute("color"))
            state.Color = ValueSyntax::ColorFromString(a.value());
        if (auto a = node.attribute("colorRatio"))
            state.ColorRatio = ValueSyntax::ToSingle(a.value());
        if (auto a = node.attribute("visible"))
            state.Visible = ValueSyntax::ToBool(a.value());
        states.push_back(std::move(state));
    }
    return states;
}

} // namespace tarvel2d
