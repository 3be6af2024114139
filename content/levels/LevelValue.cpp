/*
 * Implements the two diagnostic texts of a level value with std::visit. Each visitor handles every
 * alternative of LevelValue, so adding an alternative fails to compile until both visitors handle
 * it.
 */
#include "content/levels/LevelValue.h"

#include "content/levels/Hashtable.h"
#include "engine/util/Invariant.h"

namespace lumbrix {

namespace {

// An overload set built from lambdas, each lambda's operator() pulled in so visit picks the one
// matching the held alternative. The deduction guide below lets Overloaded{...} be written without
// template arguments.
template <class... Ts> struct Overloaded : Ts... { using Ts::operator()...; };
template <class... Ts> Overloaded(Ts...) -> Overloaded<Ts...>;

} // namespace

const char* TypeName(const LevelValue& value) {
    return std::visit(Overloaded{
                          [](const std::monostate&) { return "null"; },
                          [](const std::string&) { return "String"; },
                          [](const std::shared_ptr<LevelList>&) { return "List"; },
                          [](const std::shared_ptr<Hashtable>&) { return "Hashtable"; },
                          [](const tarvel2d::Vector2&) { return "Point"; },
                          [](const std::shared_ptr<Level>&) { return "Level"; },
                      },
                      value);
}

std::string ValueText(const LevelValue& value) {
    using tarvel2d::Invariant::FormatFloat;
    return std::visit(Overloaded{
                          [](const std::monostate&) { return std::string("<null>"); },
                          [](const std::string& text) { return text; },
                          [](const std::shared_ptr<LevelList>& list) {
                              // An empty shared pointer counts as size 0 here instead of being
                              // dereferenced; the table case below does the same.
                              return "list[" + std::to_string(list ? list->size() : 0) + "]";
                          },
                          [](const std::shared_ptr<Hashtable>& table) {
                              return "table[" + std::to_string(table ? table->Count() : 0) + "]";
                          },
                          [](const tarvel2d::Vector2& point) {
                              return "point(" + FormatFloat(point.X) + ", " + FormatFloat(point.Y) + ")";
                          },
                          [](const std::shared_ptr<Level>&) { return std::string("Level"); },
                      },
                      value);
}

} // namespace lumbrix
