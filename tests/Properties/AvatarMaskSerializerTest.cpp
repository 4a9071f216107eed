/*
 * Checks that avatar masks survive the trip through their text files: a mask built in memory is
 * written and compared with a golden fixture, then that fixture is read back and compared field by
 * field. Reading enters a mask in AssetManager::AvatarMaskMap under its uid, while a mask that is
 * not entered there is deleted by the test that made it. Other cases cover empty lists, damaged or
 * missing files, a uid read twice, and renaming.
 */
#include "EngineLib/Properties/AvatarMaskSerializer.h"
#include "EngineLib/Core/MemoryPool.h"
#include "EngineLib/Objects/AssetManager.h"
#include "EngineLib/Objects/AvatarMask.h"
#include "EngineLib/Objects/RawFolderLoader.h"
#include "EngineLib/Properties/Serializer.h"
#include "tests/support/AssetFiles.h"
#include "tests/support/CapturedOutput.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

namespace {

class AvatarMaskFile : public testing_support::AssetFiles {
protected:
    // Expects silence for every fixture, also for a missing or cut file, so a null result is the
    // only sign of failure a caller gets.
    AvatarMask *Read(const std::string &fixture) {
        std::ifstream in = Serializer::OpenFile(FixturePath("ask/" + fixture));
        testing_support::CaptureOutput();
        AvatarMask *mask = Serializer::ReadAvatarMask(in);
        EXPECT_EQ(testing_support::TakeCapturedOutput(), "") << "avatar masks print nothing";
        return mask;
    }
};

TEST_F(AvatarMaskFile, IsWrittenAsItsGoldenTextAndReadsBackTheSame) {
    AvatarMask *mask = MemoryPool::New<AvatarMask>("Arm", 3000000000000000010ull);
    EXPECT_EQ(mask->fullPath_, AssetRoot + "AvatarMasks\\Arm.ask");
    mask->reference_ = -1;
    mask->values_ = {1, 0, 1};
    mask->parents_ = {-1, 0, 0};
    EXPECT_TRUE(mask->Save());
    EXPECT_EQ(Written("AvatarMasks/Arm.ask"), Fixture("ask/Arm.ask"));
    MemoryPool::Delete(mask);

    // Reads the fixture, not the file just written; the two are equal by the check above.
    AvatarMask *read = Read("Arm.ask");
    ASSERT_NE(read, nullptr);
    EXPECT_EQ(AssetManager::AvatarMaskMap.at(3000000000000000010ull), read);
    EXPECT_EQ(read->GetName(), "Arm");
    EXPECT_EQ(read->reference_, -1);
    EXPECT_EQ(read->values_, (std::vector<std::int32_t>{1, 0, 1}));
    EXPECT_EQ(read->parents_, (std::vector<std::int32_t>{-1, 0, 0}));
    EXPECT_TRUE(read->Save());
    EXPECT_EQ(Written("AvatarMasks/Arm.ask"), Fixture("ask/Arm.ask"));
}

TEST_F(AvatarMaskFile, EmptyListsAreWrittenEmptyAndReadBackEmpty) {
    AvatarMask *mask = MemoryPool::New<AvatarMask>("Empty", 3000000000000000011ull);
    mask->reference_ = 7;
    // Calls the writer directly, where the other tests go through Save().
    EXPECT_TRUE(Serializer::WriteAvatarMask(mask));
    EXPECT_EQ(Written("AvatarMasks/Empty.ask"), Fixture("ask/Empty.ask"));
    MemoryPool::Delete(mask);

    AvatarMask *read = Read("Empty.ask");
    ASSERT_NE(read, nullptr);
    EXPECT_EQ(read->reference_, 7);
    EXPECT_TRUE(read->values_.empty());
    EXPECT_TRUE(read->parents_.empty());
}

TEST_F(AvatarMaskFile, ReadingCases) {
    EXPECT_EQ(Read("NoName.ask"), nullptr);
    EXPECT_EQ(Read("Missing.ask"), nullptr);
    // A cut file still gives a mask: name, uid and reference were read before the cut, and the
    // list that was not reached stays empty.
    AvatarMask *half = Read("Truncated.ask");
    ASSERT_NE(half, nullptr);
    EXPECT_EQ(half->GetName(), "Half");
    EXPECT_EQ(half->uid_, 3000000000000000013ull);
    EXPECT_EQ(half->reference_, 2);
    EXPECT_TRUE(half->values_.empty());
    // The two reads that gave null entered nothing, so only the half mask counts.
    EXPECT_EQ(AssetManager::AvatarMaskMap.size(), 1u);
    // A second mask with a uid in use is not entered; the first stays.
    AvatarMask *again = Read("Truncated.ask");
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(AssetManager::AvatarMaskMap.at(half->uid_), half);
    // The map does not hold this mask, so nothing else would free it.
    MemoryPool::Delete(again);
}

TEST_F(AvatarMaskFile, RenamingMovesThePath) {
    AvatarMask *mask = MemoryPool::New<AvatarMask>("Arm", 1);
    mask->SetName("Leg");
    EXPECT_EQ(mask->GetName(), "Leg");
    // SetName also rebuilds fullPath_, so a later save goes to the new name.
    EXPECT_EQ(mask->fullPath_, AssetRoot + "AvatarMasks\\Leg.ask");
    MemoryPool::Delete(mask);
}

} // namespace
