#pragma once

// The kinds of object a level's idea line names as what the level is built around: the words the pack
// writes them with, and the classes of what a touch on one is taken by (the object itself, or the part
// a finger holds: a rope's eye, a plasticine part, a band's part, a sucker's end, a balloon's tail).
// All of it is read from the kinds' records (BodyClipFactory::Kind).

#include "world/BodyClipFactory.h"

#include <algorithm>
#include <map>
#include <regex>
#include <set>
#include <string>
#include <vector>

namespace lumbrix::test::pack {

struct IdeaKind {
    std::string Word;
    std::vector<std::string> Classes;
};

// From the kinds' records: each idea word of a kind a finger takes, in the order the kinds are
// registered, with every such kind named by it and the parts a touch on them is taken by.
inline const std::vector<IdeaKind>& IdeaKinds() {
    static const std::vector<IdeaKind> kinds = [] {
        std::vector<IdeaKind> words;
        for (const BodyClipFactory::Kind& kind : BodyClipFactory::Kinds()) {
            if (!kind.FingerTakes)
                continue;
            for (const std::string& word : kind.IdeaWords) {
                auto at = std::find_if(words.begin(), words.end(), [&](const IdeaKind& w) { return w.Word == word; });
                if (at == words.end())
                    at = words.insert(words.end(), IdeaKind{word, {}});
                at->Classes.push_back(kind.Name);
                at->Classes.insert(at->Classes.end(), kind.TouchedParts.begin(), kind.TouchedParts.end());
            }
        }
        return words;
    }();
    return kinds;
}

// What else an idea line may name as what the level is about (a hazard to clear, a way through):
// the idea words of the kinds no finger takes; not touched, but as needed in sight as what is.
inline const std::map<std::string, std::vector<std::string>>& IdeaHazards() {
    static const std::map<std::string, std::vector<std::string>> hazards = [] {
        std::map<std::string, std::vector<std::string>> words;
        for (const BodyClipFactory::Kind& kind : BodyClipFactory::Kinds())
            if (!kind.FingerTakes)
                for (const std::string& word : kind.IdeaWords)
                    words[word].push_back(kind.Name);
        return words;
    }();
    return hazards;
}

// The kinds an idea names, in IdeaKinds' order: whole words in any case, plurals and possessives too;
// a longer name is read before the shorter ones inside it ("spring sucker" is no spring).
inline std::vector<std::string> IdeaKindWords(const std::string& idea) {
    std::vector<const IdeaKind*> longestFirst;
    for (const IdeaKind& kind : IdeaKinds())
        longestFirst.push_back(&kind);
    std::stable_sort(longestFirst.begin(), longestFirst.end(), [](const IdeaKind* a, const IdeaKind* b) {
        return a->Word.size() > b->Word.size();
    });
    std::string text = idea;
    std::set<std::string> named;
    for (const IdeaKind* kind : longestFirst) {
        const std::regex word("\\b" + kind->Word + "s?\\b", std::regex::icase);
        if (std::regex_search(text, word)) {
            named.insert(kind->Word);
            text = std::regex_replace(text, word, "#");
        }
    }
    std::vector<std::string> words;
    for (const IdeaKind& kind : IdeaKinds())
        if (named.contains(kind.Word))
            words.push_back(kind.Word);
    return words;
}

inline std::set<std::string> IdeaKindClasses(const std::vector<std::string>& words) {
    std::set<std::string> classes;
    for (const IdeaKind& kind : IdeaKinds())
        if (std::find(words.begin(), words.end(), kind.Word) != words.end())
            classes.insert(kind.Classes.begin(), kind.Classes.end());
    return classes;
}

// The class of each item of a level source that has an id, from its config's "id" and "clipType".
inline std::map<std::string, std::string> ItemClasses(const std::string& source) {
    static const std::regex config(R"re(<config\b[^>]*>)re");
    static const std::regex id(R"re(\sid="([^"]+)")re");
    static const std::regex clipType(R"re(\sclipType="([^"]+)")re");
    std::map<std::string, std::string> classes;
    const std::sregex_iterator end;
    for (auto it = std::sregex_iterator(source.begin(), source.end(), config); it != end; ++it) {
        const std::string tag = it->str();
        std::smatch name;
        std::smatch type;
        if (std::regex_search(tag, name, id) && std::regex_search(tag, type, clipType))
            classes.emplace(name[1], type[1]);
    }
    return classes;
}

// The class of a touch's owner as the level's touch events name it: an item's id, else its class.
inline std::string OwnerClass(const std::string& owner, const std::map<std::string, std::string>& items) {
    const auto found = items.find(owner);
    return found == items.end() ? owner : found->second;
}

} // namespace lumbrix::test::pack
