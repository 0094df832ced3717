#include <gtest/gtest.h>

#include <string>

#include "device/SignalSynthesiser.h"
#include "format/CaptureText.h"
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

TEST(InferringConverter, AsksTheExternalConverterFirst) {
    FakeConverter external;
    external.installed = true;
    external.reply = "0001 1C C7 external record";
    InferringConverter converter(external);
    EXPECT_TRUE(converter.Available());
    EXPECT_EQ(converter.Convert(RequestFor(SonyCaptureText())), external.reply);
    EXPECT_EQ(external.requests.size(), 1u);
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
