#pragma once

#include <box2d/b2_world_callbacks.h>

#include <vector>

namespace tarvel2d {

// Collects every fixture a world box query reports, in report order; it never stops the query
// early. Reusable: clear Fixtures between queries.
class AABBQuery : public b2QueryCallback {
public:
    std::vector<b2Fixture*> Fixtures;

    bool CallbackReportFixture(b2Fixture* fixture) {
        Fixtures.push_back(fixture);
        return true;
    }

    bool ReportFixture(b2Fixture* fixture) override { return CallbackReportFixture(fixture); }
};

} // namespace tarvel2d
