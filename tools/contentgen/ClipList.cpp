#include "ClipList.h"

#include <algorithm>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace lumbrix::contentgen {

namespace {

std::vector<std::string> SplitWords(const std::string& line) {
    std::istringstream in(line);
    std::vector<std::string> words;
    for (std::string word; in >> word;)
        words.push_back(word);
    return words;
}

int ToInt(const std::string& text, const std::string& where) {
    std::size_t used = 0;
    int value = std::stoi(text, &used);
    if (used != text.size() || value <= 0)
        throw std::runtime_error(where + ": expected a positive whole number, got " + text);
    return value;
}

void Remember(ClipList& list, const std::string& group) {
    if (std::find(list.GroupOrder.begin(), list.GroupOrder.end(), group) == list.GroupOrder.end())
        list.GroupOrder.push_back(group);
    list.Groups.try_emplace(group);
}

} // namespace

ClipList ClipList::Read(const std::string& path) {
    std::ifstream in(path);
    if (!in)
        throw std::runtime_error("cannot read " + path);
    ClipList list;
    int lineNumber = 0;
    for (std::string line; std::getline(in, line);) {
        ++lineNumber;
        auto words = SplitWords(line.substr(0, line.find('#')));
        if (words.empty())
            continue;
        std::string where = path + ":" + std::to_string(lineNumber);
        const std::string& kind = words[0];
        if (kind == "group" && words.size() >= 2) {
            Remember(list, words[1]);
            GroupOptions& options = list.Groups[words[1]];
            for (std::size_t i = 2; i < words.size(); ++i) {
                if (words[i] == "array")
                    options.ArrayForm = true;
                else if (words[i] == "x2")
                    options.Scales.push_back(0.5f);
                else
                    throw std::runtime_error(where + ": unknown group option " + words[i]);
            }
        } else if ((kind == "sprite" || kind == "clip") && words.size() == 8) {
            ClipRow row;
            row.Group = words[1];
            row.Name = words[2];
            row.IsClip = kind == "clip";
            row.Width = ToInt(words[3], where);
            row.Height = ToInt(words[4], where);
            row.Frames = ToInt(words[5], where);
            row.Fill = static_cast<unsigned>(std::stoul(words[6], nullptr, 16));
            row.Shape = words[7];
            if (!row.IsClip && row.Frames != 1)
                throw std::runtime_error(where + ": a sprite has one frame");
            Remember(list, row.Group);
            list.Clips.push_back(row);
        } else if (kind == "view" && words.size() >= 4) {
            ViewRow row{words[1], words[2], {}};
            for (std::size_t i = 3; i < words.size(); ++i) {
                auto equals = words[i].find('=');
                if (equals == std::string::npos)
                    throw std::runtime_error(where + ": expected key=value, got " + words[i]);
                row.Settings.emplace_back(words[i].substr(0, equals), words[i].substr(equals + 1));
            }
            Remember(list, row.Group);
            list.Views.push_back(row);
        } else if (kind == "animation" && words.size() >= 5) {
            AnimationRow row{words[1], words[2], ToInt(words[3], where), {}};
            row.Children.assign(words.begin() + 4, words.end());
            Remember(list, row.Group);
            list.Animations.push_back(row);
        } else {
            throw std::runtime_error(where + ": cannot read the row \"" + line + "\"");
        }
    }
    return list;
}

} // namespace lumbrix::contentgen
