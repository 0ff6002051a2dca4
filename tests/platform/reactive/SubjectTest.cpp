/*
 * Checks an event stream that, unlike a property, stores no value: a subscriber hears only what is
 * raised after it subscribed, and equal events are all delivered. Completion closes the stream for
 * good, both for existing subscriptions and for later ones. The last test raises an event from
 * inside a callback to pin down the nested delivery order.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/reactive/Subject.h"

namespace platform {
namespace {

TEST(ReactiveSubject, DeliversEachEventToEverySubscriberInSubscriptionOrder) {
    Subject<int> clicks;
    std::vector<std::string> calls;
    Subscription a = clicks.Subscribe([&](const int& v) { calls.push_back("a" + std::to_string(v)); });
    Subscription b = clicks.Subscribe([&](const int& v) { calls.push_back("b" + std::to_string(v)); });
    clicks.OnNext(1);
    clicks.OnNext(1);  // events, unlike values, repeat
    EXPECT_EQ(calls, (std::vector<std::string>{"a1", "b1", "a1", "b1"}));
}

TEST(ReactiveSubject, SubscribingHandsOverNothing) {
    Subject<Unit> pressed;
    int calls = 0;
    pressed.OnNext(Unit{});
    Subscription subscription = pressed.Subscribe([&](const Unit&) { ++calls; });
    EXPECT_EQ(calls, 0);
    pressed.OnNext(Unit{});
    EXPECT_EQ(calls, 1);
}

TEST(ReactiveSubject, CompletionEndsEverySubscriptionAndLaterOnesToo) {
    Subject<Unit> longPress;
    int calls = 0;
    Subscription early = longPress.Subscribe([&](const Unit&) { ++calls; });
    longPress.OnCompleted();
    EXPECT_TRUE(longPress.IsCompleted());
    EXPECT_FALSE(early.IsActive());
    // Subscribing to a completed stream is allowed and returns a handle that is already inactive,
    // so callers need not ask first.
    Subscription late = longPress.Subscribe([&](const Unit&) { ++calls; });
    EXPECT_FALSE(late.IsActive());
    // Raising an event after completion must be silently ignored; neither callback may run.
    longPress.OnNext(Unit{});
    EXPECT_EQ(calls, 0);
}

TEST(ReactiveSubject, AnEventRaisedFromASubscriberReachesEveryoneAndTheFirstOneFinishes) {
    Subject<int> events;
    std::vector<std::string> calls;
    Subscription relay = events.Subscribe([&](const int& v) {
        calls.push_back("relay" + std::to_string(v));
        if (v == 1) events.OnNext(2);
    });
    Subscription tail = events.Subscribe([&](const int& v) { calls.push_back("tail" + std::to_string(v)); });
    events.OnNext(1);
    // The nested event is delivered in full before the outer one resumes: relay gets 1 and raises
    // 2, relay and tail get 2, and only then does tail get 1. A subscriber behind the relay
    // therefore sees the events in reverse order.
    EXPECT_EQ(calls, (std::vector<std::string>{"relay1", "relay2", "tail2", "tail1"}));
}

}  // namespace
}  // namespace platform
