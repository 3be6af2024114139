#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace tarvel2d {
class Node;
}

namespace lumbrix {

class BackgroundBase;
class Hashtable;
class LevelScene;

// Makes a level background by its exact type name. A registry of name -> maker, like the object
// factory's: the scenery work registers the real kinds under their names.
class BackgroundFactory {
public:
    using Maker = std::function<std::shared_ptr<BackgroundBase>(
        std::shared_ptr<tarvel2d::Node> clip, std::shared_ptr<Hashtable> config, LevelScene& game)>;

    // Any other type, or none, is an InvalidDataException "No background type '<type>'.", which
    // says so when no kind is registered at all.
    static std::shared_ptr<BackgroundBase> Create(const std::optional<std::string>& type,
                                                  std::shared_ptr<tarvel2d::Node> clip,
                                                  std::shared_ptr<Hashtable> config, LevelScene& game);

    // As BodyClipFactory::Register.
    static Maker Register(const std::string& name, Maker maker);
    static std::vector<std::string> Names();
};

} // namespace lumbrix
