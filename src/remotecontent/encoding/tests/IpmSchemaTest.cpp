/*
 * Pins down the schema generated from ipm.proto: the number of fields, the field numbers left
 * free, the declared defaults and the exact bytes of chosen fields. The first tests walk the
 * descriptors and need no message contents; the later ones fill messages, serialise them and
 * compare the result with bytes written out by hand. ClientParameters and CdnParameters draw their
 * field numbers from one common range, so either message can parse the other's bytes and give them
 * back unchanged.
 */
#include <functional>
#include <set>
#include <string>
#include <vector>

#include <google/protobuf/descriptor.h>
#include <google/protobuf/descriptor.pb.h>
#include <google/protobuf/stubs/common.h>
#include <google/protobuf/unknown_field_set.h>
#include <gtest/gtest.h>

#include "ipm.pb.h"

namespace {

using com::zemro::ipm::CdnParameters;
using com::zemro::ipm::ClientParameters;

// Narrows each int to one byte, so values above 0x7F can stand in a braced list. A zero byte is
// kept too, where a string built from a plain literal would end at it.
std::string Bytes(std::initializer_list<int> values) {
  std::string bytes;
  for (int value : values) {
    bytes += static_cast<char>(value);
  }
  return bytes;
}

// A negative int32 is sign-extended to 64 bits before it is written as a varint, which takes ten
// bytes: nine 0xFF and a final 0x01. Returning a std::string also makes "\x08" + NineFF() a
// concatenation.
std::string NineFF() { return std::string(9, '\xFF'); }

TEST(IpmSchema, TheFileHoldsTheTwoMessagesAndNothingElse) {
  const google::protobuf::FileDescriptor* file = ClientParameters::descriptor()->file();
  EXPECT_EQ(file->name(), "ipm.proto");
  EXPECT_EQ(file->package(), "com.zemro.ipm");
  EXPECT_EQ(file->dependency_count(), 0);
  EXPECT_EQ(file->enum_type_count(), 0);
  EXPECT_EQ(file->service_count(), 0);
  EXPECT_EQ(file->extension_count(), 0);
  EXPECT_EQ(file->options().ByteSizeLong(), 0u);
  // The two lookups by index below need both messages to exist, so a wrong count ends the test
  // here.
  ASSERT_EQ(file->message_type_count(), 2);
  EXPECT_EQ(file->message_type(0), ClientParameters::descriptor());
  EXPECT_EQ(file->message_type(1), CdnParameters::descriptor());
  // The two counts add up to 269. With the 46 free numbers of the next test that fills 1 to 315
  // exactly, so a field numbered above 315 could not pass both tests.
  EXPECT_EQ(ClientParameters::descriptor()->field_count(), 189);
  EXPECT_EQ(CdnParameters::descriptor()->field_count(), 80);
}

TEST(IpmSchema, TheMessagesShareNoNumberOrNameAndLeaveTheAgreedNumbersFree) {
  // Both sets live across the two messages, so an insert also fails when the second message
  // repeats a number or name of the first.
  std::set<int> numbers;
  std::set<std::string> names;
  for (const google::protobuf::Descriptor* message : {ClientParameters::descriptor(), CdnParameters::descriptor()}) {
    EXPECT_EQ(message->nested_type_count(), 0);
    EXPECT_EQ(message->extension_range_count(), 0);
    EXPECT_EQ(message->options().ByteSizeLong(), 0u);
    int previous = 0;
    for (int i = 0; i < message->field_count(); ++i) {
      const google::protobuf::FieldDescriptor* field = message->field(i);
      // field(i) follows the order of declaration, so this holds the .proto to ascending numbers.
      // Starting from 0 lets the first field have number 1.
      EXPECT_GT(field->number(), previous) << field->name() << " is out of number order";
      previous = field->number();
      EXPECT_TRUE(numbers.insert(field->number()).second) << field->number();
      EXPECT_TRUE(names.insert(field->name()).second) << field->name();
      EXPECT_FALSE(field->is_required()) << field->name();
      // Packing changes the bytes of a numeric list, and these two version lists are the ones
      // written packed.
      EXPECT_EQ(field->is_packed(), field->name() == "OSVersion" || field->name() == "FlashVersion") << field->name();
    }
  }
  std::set<int> unused;
  for (int number = 1; number <= 315; ++number) {
    if (numbers.count(number) == 0) {
      unused.insert(number);
    }
  }
  // Nine single numbers, then 216 to 220 (5) and 243 to 274 (32), make 46 free numbers. Taking one
  // of them for a new field, or dropping an existing field, makes the sets differ.
  std::set<int> agreed = {145, 166, 167, 186, 193, 222, 304, 305, 311};
  for (int number = 216; number <= 220; ++number) {
    agreed.insert(number);
  }
  for (int number = 243; number <= 274; ++number) {
    agreed.insert(number);
  }
  EXPECT_EQ(unused, agreed);
}

TEST(IpmSchema, ExactlyTheAgreedFieldsDeclareDefaults) {
  std::set<std::string> declared;
  for (const google::protobuf::Descriptor* message : {ClientParameters::descriptor(), CdnParameters::descriptor()}) {
    for (int i = 0; i < message->field_count(); ++i) {
      // True only for a default written in the .proto, not for the implicit zero or empty text.
      // Product is therefore listed although its default reads as 0.
      if (message->field(i)->has_default_value()) {
        declared.insert(message->field(i)->name());
      }
    }
  }
  EXPECT_EQ(declared,
            (std::set<std::string>{"Product", "ProductVersionPrimary", "ProductVersionSecondary", "ProductBuildNumber",
                                   "ProgramLanguageIsoCode", "OSRegionalSettings", "IsChromeInstalledByZemro",
                                   "IsConnectedToManagedConsole", "IsMonthlyReportActive", "IEVersion",
                                   "IsSalesOnlineContentEnabled", "DrScoring", "RunInDebug", "TunnelixTriggerType",
                                   "TunnelixUserAction", "ShowDebugBar", "BusinessConsoleAdministrator",
                                   "BusinessConsoleAdministratorLastLogin"}));
}

// Getters of unset fields return the declared default, while presence is tracked apart from the
// value. That is why the message reads 10 or "en" and still serialises to nothing.
void ExpectDefaults(const ClientParameters& message) {
  EXPECT_EQ(message.productversionprimary(), 10);
  EXPECT_EQ(message.productbuildnumber(), 2022);
  EXPECT_EQ(message.programlanguageisocode(), "en");
  EXPECT_EQ(message.osregionalsettings(), "en-ww");
  EXPECT_EQ(message.ischromeinstalledbyzemro(), "0");
  EXPECT_EQ(message.ismonthlyreportactive(), 1);
  EXPECT_EQ(message.issalesonlinecontentenabled(), 1);
  EXPECT_EQ(message.product(), 0);
  EXPECT_EQ(message.useremail(), "");
  EXPECT_FALSE(message.disablecookies());
  EXPECT_EQ(message.SerializeAsString(), "");
}

TEST(IpmSchema, AFreshOrClearedMessageIsEmptyAndReadsTheDefaults) {
  ClientParameters message;
  ExpectDefaults(message);
  message.set_programlanguageisocode("de");
  // On an unset field the mutable accessor starts from the default, so the text becomes "en-ww-x".
  // Clear must bring back "en-ww", which shows that the append did not touch the default itself.
  message.mutable_osregionalsettings()->append("-x");
  message.set_ischromeinstalledbyzemro("1");
  message.add_osversion(6);
  message.Clear();
  ExpectDefaults(message);
}

TEST(IpmSchema, FieldsGoOnTheWireAsTheServiceReadsThem) {
  struct Case {
    const char* name;
    // Held as a function so that building the message is put off until the loop below runs the
    // case.
    std::function<std::string()> serialise;
    std::string bytes;
  };
  // Wraps a filler so that each call starts from a fresh message and no case sees another's
  // fields. The filler is captured by value because the returned lambda outlives this call.
  auto client = [](std::function<void(ClientParameters&)> fill) {
    return [fill] {
      ClientParameters message;
      fill(message);
      return message.SerializeAsString();
    };
  };
  auto cdn = [](std::function<void(CdnParameters&)> fill) {
    return [fill] {
      CdnParameters message;
      fill(message);
      return message.SerializeAsString();
    };
  };
  // A record starts with the varint of (number << 3 | wire type): 0x52 is field 10 with a length,
  // and 0xAA 0x09 is 1194, field 149 with a length. Values go out in groups of seven bits, lowest
  // first: 2022 is 15 * 128 + 102, giving 0xE6 0x0F. A field set to its own default is still
  // written, because it is present.
  const Case cases[] = {
      {"Product 1", client([](ClientParameters& m) { m.set_product(1); }), Bytes({0x08, 0x01})},
      {"primary version at its default", client([](ClientParameters& m) { m.set_productversionprimary(10); }),
       Bytes({0x10, 0x0A})},
      {"build 2022", client([](ClientParameters& m) { m.set_productbuildnumber(2022); }), Bytes({0x20, 0xE6, 0x0F})},
      {"Product -1", client([](ClientParameters& m) { m.set_product(-1); }), "\x08" + NineFF() + "\x01"},
      {"language de", client([](ClientParameters& m) { m.set_programlanguageisocode("de"); }),
       Bytes({0x52, 0x02, 0x64, 0x65})},
      {"Chrome text 1", client([](ClientParameters& m) { m.set_ischromeinstalledbyzemro("1"); }),
       Bytes({0x82, 0x01, 0x01, 0x31})},
      {"OS version 6.1.7601", client([](ClientParameters& m) {
         // The packed list is one record: tag 0x62, length 4, then the elements. 7601 is 59 * 128
         // + 49, so it takes the two bytes 0xB1 0x3B.
         m.add_osversion(6);
         m.add_osversion(1);
         m.add_osversion(7601);
       }),
       Bytes({0x62, 0x04, 0x06, 0x01, 0xB1, 0x3B})},
      {"OS version -1", client([](ClientParameters& m) { m.add_osversion(-1); }), "\x62\x0A" + NineFF() + "\x01"},
      {"Flash 11.2", client([](ClientParameters& m) {
         m.add_flashversion(11);
         m.add_flashversion(2);
       }),
       Bytes({0x9A, 0x02, 0x02, 0x0B, 0x02})},
      {"empty versions", client([](ClientParameters& m) { m.mutable_osversion()->Clear(); }), ""},
      {"build names a, b", client([](ClientParameters& m) {
         // Strings cannot be packed, so the tag 0x2A is repeated for each name.
         m.add_buildname("a");
         m.add_buildname("b");
       }),
       Bytes({0x2A, 0x01, 0x61, 0x2A, 0x01, 0x62})},
      {"screen dpi 96", client([](ClientParameters& m) { m.set_screendpi(96); }), Bytes({0xD0, 0x12, 0x60})},
      {"cookies off", client([](ClientParameters& m) { m.set_disablecookies(true); }), Bytes({0x98, 0x13, 0x01})},
      {"country DE", cdn([](CdnParameters& m) { m.set_country("DE"); }), Bytes({0xAA, 0x09, 0x02, 0x44, 0x45})},
      {"quantity 1", cdn([](CdnParameters& m) { m.set_quantity(1); }), Bytes({0xC8, 0x07, 0x01})},
      {"random -1", cdn([](CdnParameters& m) { m.set_randomnumber(-1); }), "\x98\x0B" + NineFF() + "\x01"},
      {"guid list a, empty", cdn([](CdnParameters& m) {
         m.add_guidlist("a");
         // An empty element still counts: it is written as its tag with length 0 and is not
         // dropped.
         m.add_guidlist("");
       }),
       Bytes({0x8A, 0x0F, 0x01, 0x61, 0x8A, 0x0F, 0x00})},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(c.serialise(), c.bytes) << c.name;
  }
}

// The serialiser writes by field number, so the order of the setters does not show. Within one
// repeated field the order of adding would still matter.
TEST(IpmSchema, TheOrderOfSettingDoesNotChangeTheBytes) {
  ClientParameters first;
  first.add_osversion(6);
  first.set_product(1);
  first.add_buildname("a");
  first.set_disablecookies(true);
  first.set_element(15);
  ClientParameters second;
  second.set_element(15);
  second.set_disablecookies(true);
  second.add_buildname("a");
  second.set_product(1);
  second.add_osversion(6);
  EXPECT_EQ(first.SerializeAsString(), second.SerializeAsString());
}

TEST(IpmSchema, UnpackedVersionRecordsAreReadAndWrittenPacked) {
  ClientParameters message;
  // 0x60 is field 12 as a plain varint, the unpacked form of a list. The parser takes both forms,
  // but writing gives the packed one: two records of two bytes become 0x62 0x02 0x06 0x01.
  ASSERT_TRUE(message.ParseFromString(Bytes({0x60, 0x06, 0x60, 0x01})));
  ASSERT_EQ(message.osversion_size(), 2);
  EXPECT_EQ(message.osversion(0), 6);
  EXPECT_EQ(message.osversion(1), 1);
  EXPECT_EQ(message.SerializeAsString(), Bytes({0x62, 0x02, 0x06, 0x01}));
}

TEST(IpmSchema, EachMessageKeepsTheOthersFieldsAsUnknownByteForByte) {
  ClientParameters client;
  client.set_product(1);
  client.add_osversion(6);
  client.set_useremail("u@x");
  client.set_disablecookies(true);
  CdnParameters cdn;
  cdn.set_country("DE");
  cdn.add_guidlist("g");
  cdn.set_quantity(3);

  CdnParameters clientAsCdn;
  ASSERT_TRUE(clientAsCdn.ParseFromString(client.SerializeAsString()));
  EXPECT_EQ(clientAsCdn.ByteSizeLong(), client.ByteSizeLong());
  // The packed OSVersion list counts as one unknown record, so four set fields give four entries
  // whatever the length of the list.
  EXPECT_EQ(clientAsCdn.unknown_fields().field_count(), 4);
  // Unknown records are written back in the order they were read, which here is already the
  // ascending order of the first serialisation.
  EXPECT_EQ(clientAsCdn.SerializeAsString(), client.SerializeAsString());

  ClientParameters cdnAsClient;
  ASSERT_TRUE(cdnAsClient.ParseFromString(cdn.SerializeAsString()));
  EXPECT_EQ(cdnAsClient.unknown_fields().field_count(), 3);
  EXPECT_EQ(cdnAsClient.SerializeAsString(), cdn.SerializeAsString());
}

TEST(IpmSchema, AKnownNumberWithAnotherWireTypeStaysUnknown) {
  // 0xA8 0x09 is 1192, field 149 with the varint wire type, whereas Country is a length-delimited
  // field. The parser does not fail on the mismatch; it keeps the record as unknown and
  // has_country() stays false.
  const std::string countryAsVarint = Bytes({0xA8, 0x09, 0x01});
  CdnParameters message;
  ASSERT_TRUE(message.ParseFromString(countryAsVarint));
  EXPECT_FALSE(message.has_country());
  EXPECT_EQ(message.unknown_fields().field_count(), 1);
  EXPECT_EQ(message.SerializeAsString(), countryAsVarint);
}

TEST(IpmSchema, MergingOverwritesPresentFieldsAndAppendsLists) {
  CdnParameters source;
  source.set_country("DE");
  source.add_guidlist("x");
  CdnParameters target;
  target.set_country("FR");
  target.add_guidlist("y");
  // A single field takes the source's value when the source has it set. List elements of the
  // source are added behind those already in the target, hence "y" before "x".
  target.MergeFrom(source);
  EXPECT_EQ(target.country(), "DE");
  ASSERT_EQ(target.guidlist_size(), 2);
  EXPECT_EQ(target.guidlist(0), "y");
  EXPECT_EQ(target.guidlist(1), "x");
}

TEST(IpmSchema, MergingAMessageIntoItselfIsStoppedByTheRuntime) {
  ClientParameters message;
  message.set_product(1);
  // The reference to the base type picks the MergeFrom overload that takes a Message, not the one
  // for ClientParameters.
  const google::protobuf::Message& self = message;
  try {
    message.MergeFrom(self);
    ADD_FAILURE() << "the merge went through";
  } catch (const google::protobuf::FatalException& error) {
    // Searching backwards from position 0 can match only at the start, so this checks the prefix
    // of the message.
    EXPECT_EQ(std::string(error.what()).rfind("CHECK failed", 0), 0u) << error.what();
  }
  // Copying a message onto itself must leave it alone; clearing before merging would have lost the
  // 1.
  message.CopyFrom(message);
  EXPECT_EQ(message.product(), 1);
}

}  // namespace
