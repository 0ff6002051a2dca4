/*
 * Pins down how CSV text becomes rows of strings and how the two game tables are loaded.
 * Written-out cases settle line ends, quotes and empty fields; random lines are then split both by
 * SplitLine and by a regular expression, and the two must agree. The load tests put files into the
 * temporary asset root of TableFixture and compare whole tables.
 */
#include <gtest/gtest.h>

#include <random>
#include <regex>
#include <string>
#include <vector>

#include "Util/CSVReader.h"
#include "game/tables/TableFixture.h"

namespace {

using Kelvra::Util::CSVReader;
using Table = CSVReader::Table;

struct ParseCase {
    const char* name;
    std::string text;
    Table rows;
};

class CSVReaderParse : public ::testing::TestWithParam<ParseCase> {};

TEST_P(CSVReaderParse, GivesTheRowsOfTheText) {
    EXPECT_EQ(CSVReader::Parse(GetParam().text), GetParam().rows);
}

// A carriage return with its line feed is one line end, but either alone is one too, so "a\n\rb"
// has two ends and an empty row between them. An end that closes the text opens no further row:
// "a\r\n" is one row, "\r\n" is one row with an empty field, and "" is no row.
INSTANTIATE_TEST_SUITE_P(
    Lines, CSVReaderParse,
    ::testing::Values(ParseCase{"QuotedThousands",
                                "3,\"1,200\",5,7,0,0.5,0,0",
                                {{"3", "1200", "5", "7", "0", "0.5", "0", "0"}}},
                      ParseCase{"LineFeed", "a,1\nb,2", {{"a", "1"}, {"b", "2"}}},
                      ParseCase{"CarriageReturnLineFeed", "a,1\r\nb,2", {{"a", "1"}, {"b", "2"}}},
                      ParseCase{"CarriageReturn", "a,1\rb,2", {{"a", "1"}, {"b", "2"}}},
                      ParseCase{"FinalLineEndAddsNoRow", "a\r\n", {{"a"}}},
                      ParseCase{"EmptyLineInsideIsOneEmptyField", "a\n\nb", {{"a"}, {""}, {"b"}}},
                      ParseCase{"EmptyLineAfterCarriageReturn", "a\r\r\nb", {{"a"}, {""}, {"b"}}},
                      ParseCase{"LineFeedThenCarriageReturnIsTwoEnds", "a\n\rb", {{"a"}, {""}, {"b"}}},
                      ParseCase{"EmptyText", "", {}}, ParseCase{"OnlyALineEnd", "\r\n", {{""}}},
                      ParseCase{"MoreThanEightFieldsKept",
                                "1,2,3,4,5,6,7,8,9,10",
                                {{"1", "2", "3", "4", "5", "6", "7", "8", "9", "10"}}},
                      ParseCase{"EmptyFieldsAndSpacesStay", ",1,, 2 ,", {{"", "1", "", " 2 ", ""}}},
                      ParseCase{"DoubledQuotesVanish", "\"a\"\"b\",c", {{"ab", "c"}}},
                      ParseCase{"CommaBeforeAnOddQuoteCountDoesNotSplit", "a,b\"c", {{"abc"}}},
                      ParseCase{"CommaAfterAnOddQuoteCountSplits", "a\"b,c", {{"ab", "c"}}}),
    [](const auto& info) { return std::string(info.param.name); });

// The field rule as the game's data tools write it, a regular expression with a look-ahead; the
// reader must split and clean exactly like it.
std::vector<std::string> RegexSplit(const std::string& line) {
    // A comma splits only when an even number of quotes follows it. In 1,"2,3" the first comma has
    // two quotes after it and splits; the second has one and stays in its field.
    static const std::regex comma(",(?=(?:[^\"]*\"[^\"]*\")*[^\"]*$)");
    // Commas that did not split are removed with the quotes, so "1,200" in quotes becomes 1200.
    static const std::regex strip("\"|,");
    std::vector<std::string> fields;
    auto start = line.cbegin();
    for (std::sregex_iterator match(line.begin(), line.end(), comma), end; match != end; ++match) {
        fields.push_back(std::regex_replace(std::string(start, (*match)[0].first), strip, ""));
        start = (*match)[0].second;
    }
    // The rest after the last splitting comma is a field as well, so an empty line gives one empty
    // field.
    fields.push_back(std::regex_replace(std::string(start, line.cend()), strip, ""));
    return fields;
}

TEST(CSVReaderSplit, AgreesWithTheFieldPatternOnRandomLines) {
    // The fixed seed repeats the same lines on each run, so a failure can be reproduced.
    std::mt19937 random(20241218);
    const std::string alphabet = "a1,\" ";
    for (int i = 0; i < 3000; ++i) {
        // Lengths run from 0 to 13, and with five characters to draw from, commas and quotes are
        // frequent.
        std::string line(random() % 14, ' ');
        for (char& c : line) c = alphabet[random() % alphabet.size()];
        ASSERT_EQ(CSVReader::SplitLine(line), RegexSplit(line)) << "line: [" << line << "]";
    }
}

class CSVReaderLoad : public TableFixture {};

TEST_F(CSVReaderLoad, ReadsBothTablesByResourcePath) {
    // One file is a .csv and the other a .txt, since tables are looked up without an extension.
    // The title line comes back as an ordinary row.
    WriteAsset("MasterData/parameter.csv", "LEVEL,REQUIRED_MONEY\n1,\"1,500\"\n");
    WriteAsset("MasterData/enemy_parameter.txt", "0,0,0,0,25\r\n");
    EXPECT_EQ(CSVReader::LoadParameterList(), (Table{{"LEVEL", "REQUIRED_MONEY"}, {"1", "1500"}}));
    EXPECT_EQ(CSVReader::LoadEnemyParameterList(), (Table{{"0", "0", "0", "0", "25"}}));
}

TEST_F(CSVReaderLoad, MissingResourceGivesNoRows) {
    EXPECT_TRUE(CSVReader::LoadParameterList().empty());
    EXPECT_TRUE(Logged({"MasterData/parameter"}));
}

}  // namespace
