/*
 * Checks the tween setters, which move one property of a target from its value at Start toward an
 * end value by an eased ratio. Each test binds a Box field through a getter and setter pair, asks
 * Setters for a pooled setter of that value type, drives it, and returns it with Free, which
 * clears its bindings so the same object can be handed out again. Value types without a pool and
 * targets of the wrong type are expected to throw.
 */
#include "engine/graphics/Vertex.h"
#include "engine/tween/Elastic.h"
#include "engine/tween/Setters.h"
#include "engine/tween/ValueSetterKinds.h"

#include <gtest/gtest.h>

namespace lumbrix::test {
namespace {

using namespace tarvel2d;

// A target holding one value of each kind the setters move.
struct Box : DisposableBase {
    float F = 0;
    int I = 0;
    bool B = true;
    Vector2 V2;
    Vector3 V3;
    Color C;
};

// Wraps a pointer to a Box member in typed get and set lambdas; Of<Box> adapts them to take the
// generic target, which is where a target that is not a Box fails with std::bad_cast below.
template <typename T> GetSetValue<T> Field(T Box::*member) {
    return GetSetValue<T>::template Of<Box>([member](Box& b) { return b.*member; },
                                            [member](Box& b, T v) { b.*member = v; });
}

// Built once and shared by all tests; only the Box passed in changes.
const GetSetValue<float> BoxF = Field(&Box::F);
const GetSetValue<int> BoxI = Field(&Box::I);
const GetSetValue<bool> BoxB = Field(&Box::B);
const GetSetValue<Vector2> BoxV2 = Field(&Box::V2);
const GetSetValue<Vector3> BoxV3 = Field(&Box::V3);
const GetSetValue<Color> BoxC = Field(&Box::C);

// Starts a setter from the box's current value, writes the ratio and frees the setter.
template <typename T>
void WriteRatio(Box& box, const GetSetValue<T>& property, T to, float ratio, EaseFunction ease = {}) {
    // An empty ease gives no easing data, and the ratio is then used unchanged, as 0.25 giving 0 +
    // 10 * 0.25 = 2.5 below shows.
    auto* setter = Setters::New<T>(&box, property, to, EasingData::NewOrNull(std::move(ease)));
    setter->Start();
    setter->SetValue(ratio);
    Setters::Free(setter);
}

TEST(Setters, EachValueTypeInterpolatesItsOwnWay) {
    Box box;
    WriteRatio(box, BoxF, 10.0f, 0.25f);
    EXPECT_FLOAT_EQ(box.F, 2.5f);

    box.I = 0;
    WriteRatio(box, BoxI, 3, 0.5f);
    EXPECT_EQ(box.I, 1); // 1.5 truncated
    box.I = 0;
    WriteRatio(box, BoxI, -3, 0.5f);
    EXPECT_EQ(box.I, -1); // toward zero

    // Bool does not blend: below 0.5 the start value stays, and from 0.5 on the end value is
    // written.
    for (auto [ratio, expected] : {std::pair{0.49f, true}, std::pair{0.5f, false}}) {
        box.B = true;
        WriteRatio(box, BoxB, false, ratio);
        EXPECT_EQ(box.B, expected) << ratio;
    }

    box.V2 = {0, 10};
    WriteRatio(box, BoxV2, Vector2(10, 20), 0.5f);
    EXPECT_EQ(box.V2, Vector2(5, 15));

    box.V3 = {0, 0, 4};
    WriteRatio(box, BoxV3, Vector3{2, 4, 0}, 0.25f);
    EXPECT_EQ(box.V3, (Vector3{0.5f, 1, 3}));

    box.C = Color(0, 0, 0, 0);
    // Channels are blended and truncated: 255 * 0.5 = 127.5 gives 127, and 11 * 0.5 = 5.5 gives 5.
    WriteRatio(box, BoxC, Color(255, 100, 11, 255), 0.5f);
    EXPECT_EQ(box.C, Color(127, 50, 5, 127));
}

TEST(Setters, OnlyTheColourSetterClampsAnOvershootingEase) {
    Box box;
    // Elastic EaseOut at 0.2 gives an eased ratio of 1.25, so the float overshoots to 10 * 1.25 =
    // 12.5.
    WriteRatio(box, BoxF, 10.0f, 0.2f, Elastic::EaseOut);
    EXPECT_NEAR(box.F, 12.5f, 1e-4f);

    box.C = Color(0, 0, 0);
    // The colour ends exactly on its target even though 200 * 1.25 = 250 would still fit a byte,
    // so the eased ratio itself is clamped to 1 rather than each channel to 255.
    WriteRatio(box, BoxC, Color(200, 100, 50), 0.2f, Elastic::EaseOut);
    EXPECT_EQ(box.C, Color(200, 100, 50));

    box.V2 = {};
    // Vector2 follows the float behaviour, so X overshoots to 12.5.
    WriteRatio(box, BoxV2, Vector2(10, 0), 0.2f, Elastic::EaseOut);
    EXPECT_NEAR(box.V2.X, 12.5f, 1e-4f);
}

TEST(Setters, SetTargetWritesTheEndValueAndAFreedSetterIsReusedWithNewBindings) {
    Box first;
    Box second;
    // No easing data here; SetTarget writes To directly, without Start.
    auto* setter = Setters::New<float>(&first, BoxF, 4.0f, nullptr);
    setter->SetTarget();
    EXPECT_EQ(first.F, 4.0f);
    EXPECT_EQ(setter->ValueType(), std::type_index(typeid(float)));
    Setters::Free(setter);
    // Free unbinds the target; the setter object itself stays in its pool, which is why it can
    // still be queried.
    EXPECT_EQ(setter->Target(), nullptr);

    auto* again = Setters::New<float>(&second, BoxF, 9.0f, EasingData::NewOrNull(Elastic::EaseIn));
    // The pool hands back the freed object, now bound to the second box, the new end value and the
    // new easing.
    EXPECT_EQ(again, setter);
    EXPECT_EQ(again->Target(), &second);
    EXPECT_EQ(again->To(), 9.0f);
    EXPECT_NE(again->Easing(), nullptr);
    Setters::Free(again);
    EXPECT_EQ(again->Easing(), nullptr);
}

TEST(Setters, UnknownValueTypesAndWrongTargetsFail) {
    const GetSetValue<double> doubles([](DisposableBase*) { return 0.0; }, [](DisposableBase*, double) {});
    Box box;
    // No pool exists for double, so the lookup by value type fails.
    EXPECT_THROW(Setters::New<double>(&box, doubles, 1.0, nullptr), KeyNotFoundException);
    // A pool for float is already set up, so registering it again is rejected.
    EXPECT_THROW((Setters::InitializePool<float, FloatSetter>()), ArgumentException);

    struct Other : DisposableBase {};
    Other other;
    EXPECT_THROW(BoxF.Get(&other), std::bad_cast);
}

} // namespace
} // namespace lumbrix::test
