/*
 * Checks how a pool fills itself with copies of a template, lends them out and grows. The fixture
 * writes a one-object template to temporary assets, redirects the log and the event stream into
 * memory, and puts a pool on a fresh engine. CreatePool comes first, because it supplies the
 * template path and the starting count that GetObject builds on. A copy counts as free while its
 * own active flag is off, so the tests steer the pool by switching that flag on entries of its
 * list.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Util/ObjectPool.h"
#include "game/run/TempAssets.h"
#include "platform/core/Diagnostics.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"

namespace {

using Kelvra::Util::ObjectPool;

class RowPool : public ::testing::Test {
protected:
    void SetUp() override {
        assets.Write("Rows/row",
                     R"({"name": "row", "tag": "block_row", "transform": {"position": [0, 0, 5]}})");
        platform::Log::CaptureForTests(true);
        platform::Log::ClearCaptured();
        platform::EventLog::SetSink(
            [this](const std::string& line) { events.push_back(platform::Json::parse(line)); });
        pool = &engine.CreateObject("Pool").AddComponent<ObjectPool>();
    }
    void TearDown() override {
        // Members are destroyed in reverse order, events before engine, so the sink must be gone
        // before anything the engine does on its way out could append to a dead vector.
        platform::EventLog::SetSink(nullptr);
        platform::Log::CaptureForTests(false);
    }
    std::vector<std::string> Names() const {
        std::vector<std::string> names;
        // A destroyed copy leaves an empty handle in the list; the marker keeps its position
        // visible in the comparison.
        for (const auto& entry : pool->_poolObjList) names.push_back(entry ? entry->Name() : "(gone)");
        return names;
    }

    runtest::TempAssets assets;
    platform::Engine engine;
    ObjectPool* pool = nullptr;
    std::vector<platform::Json> events;
};

TEST_F(RowPool, MakesInactiveNumberedCopiesAhead) {
    pool->CreatePool({"Rows/row"}, 3);
    EXPECT_EQ(Names(), (std::vector<std::string>{"row1", "row2", "row3"}));
    for (const auto& entry : pool->_poolObjList) {
        EXPECT_FALSE(entry->ActiveSelf());
        EXPECT_EQ(entry->Parent(), nullptr);
        EXPECT_EQ(entry->transform().Position().z, 5.0f);  // the template's own pose
    }
}

TEST_F(RowPool, HandsOutTheFirstFreeCopyAndGrowsByOneWhenNoneIsFree) {
    pool->CreatePool({"Rows/row"}, 3);
    for (const auto& entry : pool->_poolObjList) entry->SetActive(true);
    // With the flags on, off, on, the search has to pass row1 and stop at row2.
    pool->_poolObjList[1]->SetActive(false);
    EXPECT_EQ(pool->GetObject(), pool->_poolObjList[1].Get());
    EXPECT_TRUE(pool->_poolObjList[1]->ActiveSelf());
    EXPECT_TRUE(events.empty());

    platform::GameObject* fourth = pool->GetObject();
    ASSERT_NE(fourth, nullptr);
    EXPECT_EQ(fourth->Name(), "row4");
    EXPECT_TRUE(fourth->ActiveSelf());
    EXPECT_EQ(pool->Size(), 4u);
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0]["event"], "pool_grew");
    EXPECT_EQ(events[0]["size"], 4);
}

TEST_F(RowPool, ACopyHiddenOnlyByItsParentIsInUse) {
    pool->CreatePool({"Rows/row"}, 1);
    platform::GameObject& parent = engine.CreateObject("Base");
    platform::GameObject& copy = *pool->_poolObjList[0];
    copy.SetActive(true);
    copy.SetParent(&parent);
    parent.SetActive(false);
    ASSERT_FALSE(copy.ActiveInHierarchy());
    // The parent is off but the copy's own flag is still on, so the pool must leave this copy
    // alone and make a second one.
    EXPECT_NE(pool->GetObject(), &copy);
    EXPECT_EQ(pool->Size(), 2u);
}

TEST_F(RowPool, AnEmptyPoolMakesItsFirstCopyOnRequest) {
    pool->CreatePool({"Rows/row"}, 0);
    EXPECT_EQ(pool->Size(), 0u);
    platform::GameObject* first = pool->GetObject();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->Name(), "row1");
}

TEST_F(RowPool, IsMadeOnceAndSkipsCopiesDestroyedBehindItsBack) {
    pool->CreatePool({"Rows/row"}, 2);
    // A second call is refused with one log line: the size stays 2 instead of becoming 5 or 7.
    pool->CreatePool({"Rows/row"}, 5);
    EXPECT_EQ(pool->Size(), 2u);
    EXPECT_EQ(platform::Log::Captured().size(), 1u);

    engine.DestroyImmediate(*pool->_poolObjList[0]);
    EXPECT_EQ(pool->DeadCount(), 1u);
    EXPECT_EQ(pool->GetObject()->Name(), "row2");
    // Handing out row2 switched it on, so nothing is free and the pool grows.
    platform::GameObject* grown = pool->GetObject();
    EXPECT_EQ(grown->Name(), "row3");  // the dead entry keeps its place, so names stay unique
    EXPECT_EQ(Names(), (std::vector<std::string>{"(gone)", "row2", "row3"}));
}

TEST_F(RowPool, WithoutATemplateItMakesNothing) {
    for (const std::string path : {"", "Rows/missing"}) {
        SCOPED_TRACE("'" + path + "'");
        ObjectPool& empty = engine.CreateObject("Empty").AddComponent<ObjectPool>();
        empty.CreatePool({path}, 4);
        EXPECT_EQ(empty.Size(), 0u);
        EXPECT_EQ(empty.GetObject(), nullptr);
        EXPECT_EQ(empty.Size(), 0u);
    }
}

}  // namespace
