#include <gtest/gtest.h>

#include <cstddef>
#include <string>

#include "device/SignalSynthesiser.h"
#include "format/CaptureText.h"
#include "format/KeyRecord.h"
#include "tests/workflow/WorkflowFakes.h"
#include "workflow/InferringConverter.h"

namespace kv::workflow {
namespace {

using testing::FakeConverter;

// The request the collected-code handling sends for key 1C.
std::string RequestFor(const std::string& captureText) {
    return "#99|011C\r\n0:按钮0:{X=310,Y=120}|" + captureText + "\r\n";
}

std::string SonyCaptureText() {
    device::SignalRequest request;
    request.protocol = device::IrProtocol::Sony12;
    request.address = 0x01;
    request.command = 0x15;
    return format::CaptureToHex(device::SynthesiseCapture(request, {40.0, 20.0, 4})).value();
}

// A record of the remote's layout for key 1C, as an external converter might give it.
std::string ExternalRecord() {
    format::KeyRecord record;
    record.keyCode = 0x1C;
    record.carrierByte = 0x26;
    record.layoutCount = 1;
    record.sequenceLength = 2;
    record.sequenceTable = {{.time = 100, .period = false, .layout = 0}};
    record.symbols = {{0xC5, 0x85}};  // a mark and a space of 6 steps
    record.secondPart = {0x01, 0x02, 0x03};
    return format::WriteKeyRecord(record).value();
}

TEST(InferringConverter, AsksTheExternalConverterFirst) {
    FakeConverter external;
    external.installed = true;
    external.reply = ExternalRecord();
    InferringConverter converter(external);
    EXPECT_TRUE(converter.Available());
    EXPECT_EQ(converter.Convert(RequestFor(SonyCaptureText())), external.reply);
    EXPECT_EQ(external.requests.size(), 1u);
    EXPECT_EQ(converter.LastExplanation(), "converted by the external converter");
}

// An external record that does not read back never reaches the table: the capture is inferred
// instead, and the explanation says why the external one was refused.
TEST(InferringConverter, RefusesAnExternalRecordWhoseFieldsDoNotReadBack) {
    const std::string valid = ExternalRecord();
    std::string namesAMissingLayout = valid;
    // Byte 23, two hex digits each: the sequence's element names layout 1 of 1.
    constexpr std::size_t kSequenceElementAt = 2 * std::size_t{23};
    namesAMissingLayout.replace(kSequenceElementAt, 2, "01");
    for (const std::string& reply : {std::string("0001 1C C7 external record"),
                                     valid.substr(0, valid.size() - 2), namesAMissingLayout}) {
        FakeConverter external;
        external.installed = true;
        external.reply = reply;
        InferringConverter converter(external);
        const std::string record = converter.Convert(RequestFor(SonyCaptureText()));
        EXPECT_NE(record, reply);
        EXPECT_TRUE(format::ReadKeyRecord(record).has_value()) << record;
        EXPECT_EQ(
            converter.LastExplanation().rfind("the external converter's record was refused", 0), 0u)
            << converter.LastExplanation();
    }
}

TEST(InferringConverter, InfersWhenTheExternalConverterGivesNothingOrIsMissing) {
    for (const bool installed : {false, true}) {
        FakeConverter external;
        external.installed = installed;
        InferringConverter converter(external);
        const std::string record = converter.Convert(RequestFor(SonyCaptureText()));
        ASSERT_FALSE(record.empty()) << converter.LastExplanation();
        EXPECT_EQ(record.substr(0, 8), "00011CC7");
        EXPECT_EQ(converter.LastExplanation().rfind("inferred: pulse width", 0), 0u)
            << converter.LastExplanation();
        EXPECT_EQ(external.requests.size(), installed ? 1u : 0u);
    }
}

TEST(InferringConverter, SaysWhyWhenItCannotInfer) {
    FakeConverter external;
    InferringConverter converter(external);
    // A lone mark of 560 µs.
    EXPECT_EQ(converter.Convert(RequestFor("12612"
                                           "0230"
                                           "FEFE0014EDED")),
              "");
    EXPECT_NE(converter.LastExplanation().find("fewer than 3 durations"), std::string::npos)
        << converter.LastExplanation();
    EXPECT_EQ(converter.Convert("not a request"), "");
    EXPECT_NE(converter.LastExplanation().find("request"), std::string::npos);
}

}  // namespace
}  // namespace kv::workflow
