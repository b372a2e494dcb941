#include "engine/radio/icy_metadata.h"

#include <gtest/gtest.h>

#include <optional>
#include <random>
#include <string>
#include <vector>

#include "radio_fixture.h"

namespace {

using engine::IcyDemuxer;
using engine::parseIcyMetaInt;
using engine::parseStreamTitle;
using radio_test::icyBlock;
using radio_test::titleBlock;

std::string pattern(size_t n) {
  std::string s(n, '\0');
  for (size_t i = 0; i < n; ++i) s[i] = static_cast<char>(i * 7 + i / 251);  // all byte values
  return s;
}

// A body with every awkward kind of block: titles of odd lengths, empty blocks, a
// full 255-unit block of binary junk, and blocks whose bytes look like length bytes.
struct Wire {
  std::string bytes;
  std::string audio;
  std::vector<std::string> blocks;  // non-empty blocks, padding included
};

Wire awkwardWire(size_t metaInt) {
  std::mt19937 rng(7);
  std::vector<std::string> sent = {
      titleBlock("A"),
      std::string(1, '\0'),
      titleBlock("Guns N' Roses - Don't Cry"),
      icyBlock(std::string(4080, '\xff')),
      std::string(1, '\0'),
      icyBlock("StreamTitle='exactly sixteen!';"),  // 32 bytes: no padding
      titleBlock(std::string(300, 'x')),
  };
  std::string junk(255 * 16, '\0');
  for (auto& c : junk) c = static_cast<char>(rng());
  sent.push_back(std::string(1, static_cast<char>(255)) + junk);

  Wire w;
  w.audio = pattern(metaInt * sent.size() + metaInt / 2);  // the tail stops short of a block
  size_t pos = 0;
  for (const auto& block : sent) {
    w.bytes += w.audio.substr(pos, metaInt);
    pos += metaInt;
    w.bytes += block;
    if (block.size() > 1) w.blocks.push_back(block.substr(1));
  }
  w.bytes += w.audio.substr(pos);
  return w;
}

TEST(IcyDemuxer, SameResultWhateverTheChunking) {
  // Chunk sizes chosen so that length bytes, block bodies and audio runs all straddle chunks.
  for (size_t metaInt : {1u, 16u, 100u, 8192u}) {
    Wire w = awkwardWire(metaInt);
    for (size_t chunk : {1u, 2u, 3u, 7u, 100u, 101u, 4096u, 1u << 30}) {
      SCOPED_TRACE("metaInt " + std::to_string(metaInt) + " chunk " + std::to_string(chunk));
      IcyDemuxer demux(metaInt);
      std::string audio;
      std::vector<std::string> blocks;
      for (size_t at = 0; at < w.bytes.size(); at += chunk) {
        demux.feed(std::string_view(w.bytes).substr(at, chunk), audio, blocks);
      }
      EXPECT_EQ(audio, w.audio);
      EXPECT_EQ(blocks, w.blocks);
    }
  }
}

TEST(IcyDemuxer, WithoutMetaIntEverythingIsAudio) {
  std::string bytes = titleBlock("not metadata here") + pattern(1000);
  IcyDemuxer demux(0);
  std::string audio;
  std::vector<std::string> blocks;
  demux.feed(bytes, audio, blocks);
  EXPECT_EQ(audio, bytes);
  EXPECT_TRUE(blocks.empty());
}

TEST(IcyDemuxer, ATruncatedBlockIsNeverReported) {
  // The stream ends inside a block: the half block is held, not handed out.
  std::string bytes = pattern(10) + titleBlock("Half a title");
  bytes.resize(bytes.size() - 5);
  IcyDemuxer demux(10);
  std::string audio;
  std::vector<std::string> blocks;
  demux.feed(bytes, audio, blocks);
  EXPECT_EQ(audio, pattern(10));
  EXPECT_TRUE(blocks.empty());
}

TEST(IcyMetaInt, AcceptsOnlyPlainPositiveNumbersWithinTheCap) {
  struct Case {
    std::string value;
    size_t expected;
  };
  const Case cases[] = {
      {"16000", 16000},
      {" 8192\r\n", 8192},
      {"1", 1},
      {"1048576", 1048576},
      {"1048577", 0},
      {"0", 0},
      {"-5", 0},
      {"12x", 0},
      {"", 0},
      {"  ", 0},
      {"abc", 0},
      {"8 192", 0},
      {"99999999999999999999", 0},
  };
  for (const auto& c : cases) EXPECT_EQ(parseIcyMetaInt(c.value), c.expected) << "'" << c.value << "'";
}

TEST(StreamTitle, ParsesWhatStationsActuallySend) {
  using namespace std::string_literals;
  struct Case {
    std::string block;
    std::optional<std::string> title;
  };
  const Case cases[] = {
      {"StreamTitle='Artist - Song';StreamUrl='http://x/';", "Artist - Song"},
      {"StreamTitle='Guns N' Roses - Don't Cry';StreamUrl='';", "Guns N' Roses - Don't Cry"},
      {"StreamTitle='Padded';\0\0\0\0\0\0\0"s, "Padded"},
      {"StreamTitle='A\0B';"s, "A"},
      {"StreamTitle='';", ""},
      {"StreamTitle='   ';", ""},
      {"StreamTitle='", ""},
      {"StreamTitle=", ""},
      {"StreamTitle='No closing quote", "No closing quote"},
      {"StreamTitle='Up to the last quote' and junk", "Up to the last quote"},
      {"StreamTitle=Unquoted;StreamUrl='x';", "Unquoted"},
      {"StreamTitle=\"Double quoted\";", "Double quoted"},
      {"streamtitle='lower case key';", "lower case key"},
      {"\xff\x01junk StreamTitle='After junk';", "After junk"},
      {"StreamTitle='Tab\there\r\nnewline';", "Tab here  newline"},
      {"StreamTitle='  spaced out  ';", "spaced out"},
      {"StreamTitle='Caf\xc3\xa9 \xf0\x9f\x8e\xb5';", "Caf\xc3\xa9 \xf0\x9f\x8e\xb5"},  // UTF-8 kept
      {"StreamTitle='Caf\xe9';", "Caf\xc3\xa9"},                                        // Latin-1 read
      {"StreamTitle='Cut \xc3';", "Cut \xc3\x83"},                                      // broken UTF-8
      {"StreamTitle='Overlong \xc0\xaf';", "Overlong \xc3\x80\xc2\xaf"},
      {"StreamUrl='http://x/';", std::nullopt},
      {"", std::nullopt},
      {std::string(4080, '\0'), std::nullopt},
  };
  for (const auto& c : cases) EXPECT_EQ(parseStreamTitle(c.block), c.title) << "block: " << c.block;
}

bool validUtf8WithoutControls(const std::string& s) {
  for (size_t i = 0; i < s.size();) {
    auto c = static_cast<unsigned char>(s[i]);
    if (c < 0x20 || c == 0x7f) return false;
    size_t n = c < 0x80 ? 0 : (c & 0xe0) == 0xc0 ? 1 : (c & 0xf0) == 0xe0 ? 2 : (c & 0xf8) == 0xf0 ? 3 : 4;
    if (n == 4 || i + n >= s.size()) return false;
    for (size_t k = 1; k <= n; ++k) {
      if ((static_cast<unsigned char>(s[i + k]) & 0xc0) != 0x80) return false;
    }
    i += n + 1;
  }
  return true;
}

TEST(StreamTitle, JunkBlocksGiveCleanTextOrNothing) {
  // Titles go straight to the dashboard text: whatever arrives, the result must be
  // printable UTF-8.
  std::mt19937 rng(11);
  const std::string key = "StreamTitle='";
  for (int i = 0; i < 3000; ++i) {
    std::string block(rng() % 300, '\0');
    for (auto& ch : block) ch = static_cast<char>(rng());
    if (i % 2) block.insert(rng() % (block.size() + 1), key);
    auto title = parseStreamTitle(block);
    if (title) {
      EXPECT_TRUE(validUtf8WithoutControls(*title)) << i;
    }
  }
}

TEST(StreamTitle, ReadsTitlesAsTheListenerWouldReadThem) {
  using engine::IcyCharset;
  struct Case {
    std::string value;  // between StreamTitle=' and ';
    IcyCharset charset;
    std::string title;
  };
  const IcyCharset latin1 = IcyCharset::Latin1, turkish = IcyCharset::Windows1254;
  const Case cases[] = {
      // What Icecast makes of "Yılmaz Örnek - Şarkı": Latin-1 where it can, references elsewhere.
      {"Y&#305;lmaz \xd6rnek - &#350;ark&#305;", latin1,
       "Y\xc4\xb1lmaz \xc3\x96rnek - \xc5\x9e"
       "ark\xc4\xb1"},
      {"Y&#305;lmaz \xd6rnek - &#350;ark&#305;", turkish,
       "Y\xc4\xb1lmaz \xc3\x96rnek - \xc5\x9e"
       "ark\xc4\xb1"},
      {"&#x131;&#X130;&#x1F3B5;", latin1, "\xc4\xb1\xc4\xb0\xf0\x9f\x8e\xb5"},
      {"Rock &amp; Roll &lt;3 &quot;live&quot; &apos;99", latin1, "Rock & Roll <3 \"live\" '99"},
      {"&Ouml;zg&uuml;r &ndash; Caf&eacute;&nbsp;Bar", latin1,
       "\xc3\x96zg\xc3\xbcr \xe2\x80\x93 Caf\xc3\xa9\xc2\xa0"
       "Bar"},
      // References that name nothing stay as they are; one pass only.
      {"&bogus; &#; &#x; &#1114112; &#xD800; &#0; &#12a; & alone &amp", latin1,
       "&bogus; &#; &#x; &#1114112; &#xD800; &#0; &#12a; & alone &amp"},
      {"&amp;#305;", latin1, "&#305;"},
      {"&#99999999999999999999;", latin1, "&#99999999999999999999;"},
      // A reference to a control character is no way round the cleaning.
      {"&#10;Line&#x9;Tab&#127;&#x85;", latin1, "Line Tab"},
      // Bytes that are not UTF-8: Windows-1254 for a Turkish station, else Latin-1.
      {"\xde"
       "ark\xfd \xd0\xfcl \xfe\xf0 \xdd",
       turkish,
       "\xc5\x9e"
       "ark\xc4\xb1 \xc4\x9e\xc3\xbcl \xc5\x9f\xc4\x9f \xc4\xb0"},
      {"\xde"
       "ark\xfd",
       latin1,
       "\xc3\x9e"
       "ark\xc3\xbd"},
      {"\x80 \x93quoted\x94 \x81", turkish, "\xe2\x82\xac \xe2\x80\x9cquoted\xe2\x80\x9d"},
      {"\x80 x", latin1, "x"},
      // UTF-8 stays UTF-8 whatever the station.
      {"\xc5\x9e"
       "ark\xc4\xb1",
       turkish,
       "\xc5\x9e"
       "ark\xc4\xb1"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(parseStreamTitle("StreamTitle='" + c.value + "';", c.charset), c.title)
        << "value: " << c.value << (c.charset == turkish ? " (Turkish)" : "");
  }
}

}  // namespace
