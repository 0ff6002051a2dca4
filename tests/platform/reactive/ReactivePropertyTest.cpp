/*
 * Checks a value holder that hands its current value to a new subscriber and then passes on
 * assignments that change it. The tests build a property, record what the callbacks receive in
 * local vectors or counters, and compare the record with an exact expected sequence. A
 * subscription is held by its handle, so each test keeps the handle in a local variable for as
 * long as the callback should hear anything. The later tests change the subscriber list, the value
 * or the property itself from inside a running callback, where the order of notification decides
 * the result.
 */
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/reactive/ReactiveProperty.h"

namespace platform {
namespace {

TEST(ReactiveProperty, SubscribingHandsOverTheCurrentValueAtOnce) {
    ReactiveProperty<long long> money(1200);
    std::vector<long long> seen;
    Subscription subscription = money.Subscribe([&](const long long& v) { seen.push_back(v); });
    EXPECT_EQ(seen, (std::vector<long long>{1200}));
}

// One row of the parameterised test. The expected list starts with the initial value, so {1, 1}
// assigned to a property holding 1 still expects {1}: one call from subscribing and none from the
// assignments.
struct AssignmentCase {
    const char* name;
    int initial;
    std::vector<int> assigned;
    std::vector<int> notified;  // including the value handed over on subscribing
};

class ReactiveAssignments : public ::testing::TestWithParam<AssignmentCase> {};

TEST_P(ReactiveAssignments, NotifyOnlyWhenTheValueChanges) {
    const AssignmentCase& c = GetParam();
    ReactiveProperty<int> level(c.initial);
    std::vector<int> seen;
    Subscription subscription = level.Subscribe([&](const int& v) { seen.push_back(v); });
    for (int value : c.assigned) level.SetValue(value);
    EXPECT_EQ(seen, c.notified);
    // With no assignments the property must still hold its initial value. The check for an empty
    // list comes first because back() on an empty vector is undefined.
    EXPECT_EQ(level.Value(), c.assigned.empty() ? c.initial : c.assigned.back());
}

INSTANTIATE_TEST_SUITE_P(ReactiveProperty, ReactiveAssignments,
                         ::testing::Values(AssignmentCase{"EqualValueIsSilent", 1, {1, 1}, {1}},
                                           AssignmentCase{
                                               "EachChangeOnce", 1, {2, 2, 3, 3, 3, 1}, {1, 2, 3, 1}},
                                           AssignmentCase{"BackAndForth", 0, {5, 0, 5}, {0, 5, 0, 5}}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(ReactiveProperty, EverySubscriberSeesTheNewValueBeforeTheAssignmentReturns) {
    ReactiveProperty<int> level(1);
    std::vector<std::string> order;
    Subscription first = level.Subscribe([&](const int& v) {
        // Reading the property inside the callback shows that the new value is stored before
        // anyone is told. With the store done afterwards this entry would read "first 2 holds 1".
        order.push_back("first " + std::to_string(v) + " holds " + std::to_string(level.Value()));
    });
    Subscription second =
        level.Subscribe([&](const int& v) { order.push_back("second " + std::to_string(v)); });
    // Drops the entries written while subscribing, "first 1 holds 1" and "second 1", so that only
    // the assignment is compared.
    order.clear();
    level.SetValue(2);
    order.push_back("returned");
    EXPECT_EQ(order, (std::vector<std::string>{"first 2 holds 2", "second 2", "returned"}));
}

TEST(ReactiveProperty, ADisposedOrDroppedSubscriptionHearsNothingMore) {
    ReactiveProperty<int> level(1);
    int disposedCalls = 0;
    int droppedCalls = 0;
    Subscription disposed = level.Subscribe([&](const int&) { ++disposedCalls; });
    {
        // The handle goes out of scope at the closing brace, and its destruction alone must end
        // the subscription. The other handle stays in scope and is ended by an explicit call.
        Subscription dropped = level.Subscribe([&](const int&) { ++droppedCalls; });
    }
    disposed.Dispose();
    EXPECT_FALSE(disposed.IsActive());
    level.SetValue(2);
    // Both counters stand at 1 from the value handed over on subscribing. A 2 would mean that the
    // assignment still reached an ended subscription.
    EXPECT_EQ(disposedCalls, 1);
    EXPECT_EQ(droppedCalls, 1);
    EXPECT_EQ(level.SubscriberCount(), 0u);
}

TEST(ReactiveProperty, ASubscriptionMovesWithItsHandle) {
    ReactiveProperty<int> level(1);
    std::vector<int> seen;
    Subscription original = level.Subscribe([&](const int& v) { seen.push_back(v); });
    // The callback must stay subscribed under the new handle and be neither ended nor doubled, so
    // the next assignment adds exactly one 2 to the list.
    Subscription moved = std::move(original);
    level.SetValue(2);
    EXPECT_TRUE(moved.IsActive());
    // Assigning over a live handle ends what it held.
    moved = Subscription();
    level.SetValue(3);
    EXPECT_EQ(seen, (std::vector<int>{1, 2}));
}

TEST(ReactiveProperty, DisposingDuringANotificationIsSafe) {
    ReactiveProperty<int> level(1);
    std::vector<std::string> calls;
    // Both handles are declared ahead of the first subscriber so that its callback can capture
    // them by reference. They are empty until assigned further down.
    Subscription later;
    Subscription self;
    Subscription first = level.Subscribe([&](const int& v) {
        calls.push_back("first");
        // The callback also runs with 1 while subscribing, when the two other handles hold nothing
        // yet. The condition delays the disposals until the real notification.
        if (v == 2) {
            later.Dispose();
            self.Dispose();
        }
    });
    self = level.Subscribe([&](const int& v) {
        calls.push_back("self");
        if (v == 2) self.Dispose();  // ends itself while it runs
    });
    later = level.Subscribe([&](const int&) { calls.push_back("later"); });
    calls.clear();
    level.SetValue(2);
    // All three were subscribed when the assignment began, but the first callback ends the other
    // two before their turn. A notification must therefore check each subscriber just before
    // calling it, not rely on the list it started with.
    EXPECT_EQ(calls, (std::vector<std::string>{"first"}));
    level.SetValue(3);
    EXPECT_EQ(calls, (std::vector<std::string>{"first", "first"}));
}

TEST(ReactiveProperty, ASubscriberAddedDuringANotificationGetsTheNewValueOnce) {
    ReactiveProperty<int> level(1);
    std::vector<int> late;
    // Kept outside the callback because a handle local to it would be dropped on return and end
    // the new subscription. Being empty at first, it also guards against subscribing twice.
    std::optional<Subscription> added;
    Subscription adder = level.Subscribe([&](const int& v) {
        if (v == 2 && !added) added = level.Subscribe([&](const int& x) { late.push_back(x); });
    });
    level.SetValue(2);
    // The 2 comes from subscribing, when the property already holds the new value. If the
    // notification in progress also visited the newcomer, the list would be {2, 2}.
    EXPECT_EQ(late, (std::vector<int>{2}));
    level.SetValue(3);
    EXPECT_EQ(late, (std::vector<int>{2, 3}));
}

TEST(ReactiveProperty, AnAssignmentFromASubscriberLeavesEveryoneWithTheLatestValue) {
    ReactiveProperty<int> money(0);
    std::vector<int> lastSeen(3, -1);
    Subscription a = money.Subscribe([&](const int& v) { lastSeen[0] = v; });
    // Clamps negative money to zero from inside the notification.
    Subscription clamp = money.Subscribe([&](const int& v) {
        lastSeen[1] = v;
        // The nested assignment notifies again with 0, which fails this condition, so the
        // recursion stops after one level.
        if (v < 0) money.SetValue(0);
    });
    Subscription c = money.Subscribe([&](const int& v) { lastSeen[2] = v; });
    money.SetValue(-5);
    EXPECT_EQ(money.Value(), 0);
    // The last subscriber is the critical one: if the outer notification went on to deliver its
    // old -5 after the nested 0, the third entry would end at -5.
    EXPECT_EQ(lastSeen, (std::vector<int>{0, 0, 0}));
}

TEST(ReactiveProperty, ASubscriptionMayOutliveItsProperty) {
    Subscription subscription;
    {
        ReactiveProperty<std::string> language(std::string("English"));
        // Assigned to the handle declared outside the block, so the subscription is still held
        // when the property is destroyed.
        subscription = language.Subscribe([](const std::string&) {});
        EXPECT_TRUE(subscription.IsActive());
    }
    EXPECT_FALSE(subscription.IsActive());
    subscription.Dispose();
}

TEST(ReactiveProperty, APropertyDestroyedByItsOwnSubscriberStopsNotifyingSafely) {
    // Held by pointer so that a callback can destroy the property while its SetValue is still on
    // the call stack. After that callback returns, the notification must not touch the property's
    // members.
    auto level = std::make_unique<ReactiveProperty<int>>(1);
    int afterCalls = 0;
    Subscription destroyer = level->Subscribe([&](const int& v) {
        if (v == 2) level.reset();
    });
    Subscription after = level->Subscribe([&](const int&) { ++afterCalls; });
    level->SetValue(2);
    EXPECT_EQ(level, nullptr);
    // The single call is the one made on subscribing. The second subscriber never hears the 2,
    // because the property is gone before its turn.
    EXPECT_EQ(afterCalls, 1);
    EXPECT_FALSE(after.IsActive());
}

}  // namespace
}  // namespace platform
