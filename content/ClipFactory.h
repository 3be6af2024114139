#pragma once

#include <memory>
#include <string>

namespace tarvel2d {
class ITexture;
class Node;
class TarvelContentManager;
} // namespace tarvel2d

namespace lumbrix {

// Display nodes by clip name, and the stand-alone textures of ropes and necks with a fallback
// from the scaled file to the plain one. Main thread only.
class ClipFactory {
public:
    // A bare name through the clip catalog (an unknown one gives an empty node and a trace); a
    // "group/name" path makes the node of that resource: a catalog row's kind when a row has the
    // path, else a sprite, which fails in the graphics loader when the content lacks it.
    static std::shared_ptr<tarvel2d::Node> Create(const std::string& name);

    // "Graphics/textures/<name>" through the running game's content manager at its graphics
    // loader's preferred scale.
    static std::shared_ptr<tarvel2d::ITexture> GetTexture(const std::string& name);
    // At any scale but 1 the scaled file ("<name>.x<scale>.png") is tried first, once per process
    // and file name: a failure is remembered and the plain texture loaded instead.
    static std::shared_ptr<tarvel2d::ITexture>
    GetTexture(const std::string& name, tarvel2d::TarvelContentManager& content, float preferredScale);
};

} // namespace lumbrix
