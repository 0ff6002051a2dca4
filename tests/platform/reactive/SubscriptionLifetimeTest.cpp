/*
 * Checks that a subscription can be tied to a game object or component and then ends when that
 * owner is destroyed. AddTo takes over the job of the handle, so the handle itself may be a
 * temporary. The tests destroy an owner, run one frame so that the destruction has taken effect,
 * and then raise a value or count subscribers. The last two cover the other orders, where the
 * subscription or the stream ends before the owner.
 */
#include <gtest/gtest.h>

#include <vector>

#include "platform/core/Engine.h"
#include "platform/reactive/ReactiveProperty.h"
#include "platform/reactive/Subject.h"

namespace platform {
namespace {

constexpr float kFrame = 1.0f / 60.0f;

// A label that follows the money, as the dialogs' texts do.
class MoneyLabel : public Component {
public:
    explicit MoneyLabel(ReactiveProperty<long long>& money) : money_(money) {}
    void OnCreate() override {
        // The handle returned by Subscribe is a temporary and would end the subscription at the
        // semicolon. Tying it to this component keeps it alive just as long as the captured this
        // pointer is valid.
        money_.Subscribe([this](const long long& v) { shown.push_back(v); }).AddTo(*this);
    }
    std::vector<long long> shown;

private:
    // Only a reference is held, so the property must exist for as long as the label can be created
    // or notified.
    ReactiveProperty<long long>& money_;
};

class SubscriptionLifetime : public ::testing::Test {
protected:
    Engine engine;
    // Declared after the engine and so destroyed before it. Subscriptions tied to objects that
    // still exist at the end of a test therefore outlive their property.
    ReactiveProperty<long long> money{100};
};

TEST_F(SubscriptionLifetime, ATiedSubscriptionOutlivesItsHandleUntilTheObjectIsDestroyed) {
    GameObject& dialog = engine.CreateObject("TopDialog(Clone)");
    std::vector<long long> seen;
    money.Subscribe([&](const long long& v) { seen.push_back(v); }).AddTo(dialog);
    money.SetValue(150);
    engine.Frame(kFrame);
    EXPECT_EQ(seen, (std::vector<long long>{100, 150}));

    engine.Destroy(dialog);
    engine.Frame(kFrame);
    money.SetValue(200);
    EXPECT_EQ(seen, (std::vector<long long>{100, 150}));
    EXPECT_EQ(money.SubscriberCount(), 0u);
}

TEST_F(SubscriptionLifetime, ASubscriptionTiedToAComponentEndsWithItsObject) {
    GameObject& dialog = engine.CreateObject("dialog");
    GameObject& label = engine.CreateObject("money", &dialog);
    // Adding the component to the object runs OnCreate, which subscribes and records the current
    // 100 before the assignment of 120.
    MoneyLabel& shown = label.AddComponent<MoneyLabel>(money);
    money.SetValue(120);
    EXPECT_EQ(shown.shown, (std::vector<long long>{100, 120}));

    engine.Destroy(dialog);  // the label goes with its parent
    engine.Frame(kFrame);
    money.SetValue(130);  // would reach a destroyed component if the subscription were left
    EXPECT_EQ(money.SubscriberCount(), 0u);
}

TEST_F(SubscriptionLifetime, ASubscriptionTiedToAComponentEndsWhenOnlyTheComponentGoes) {
    GameObject& label = engine.CreateObject("money");
    MoneyLabel& shown = label.AddComponent<MoneyLabel>(money);
    ASSERT_EQ(shown.shown.size(), 1u);
    // Destroys the component but leaves its object in place, so the subscription must follow the
    // component it was tied to rather than the object.
    engine.Destroy(shown);
    engine.Frame(kFrame);
    money.SetValue(130);
    EXPECT_EQ(money.SubscriberCount(), 0u);
}

TEST_F(SubscriptionLifetime, ATiedSubscriptionCanStillBeDisposedEarly) {
    GameObject& button = engine.CreateObject("button");
    Subject<Unit> clicks;
    int calls = 0;
    Subscription subscription = clicks.Subscribe([&](const Unit&) { ++calls; });
    subscription.AddTo(button);
    // The handle keeps its power after AddTo: disposing it ends the same subscription that the
    // button holds.
    subscription.Dispose();
    clicks.OnNext(Unit{});
    EXPECT_EQ(calls, 0);
    engine.Destroy(button);
    engine.Frame(kFrame);  // the object's own disposal finds nothing left to end
}

TEST_F(SubscriptionLifetime, AnObjectMayOutliveTheStreamItWasTiedTo) {
    GameObject& button = engine.CreateObject("button");
    {
        Subject<Unit> clicks;
        // The stream dies at the end of this block while the button still holds the tie.
        // Destroying the button afterwards must not reach back into the stream.
        clicks.Subscribe([](const Unit&) {}).AddTo(button);
    }
    engine.Destroy(button);
    engine.Frame(kFrame);
}

}  // namespace
}  // namespace platform
