// Arbitrary bytes as the two request files: the first two bytes give the length of the
// settings file, the rest after it is the request. The window is a stand-in that answers No,
// no sending program runs and the connection library is missing. Whatever the request, the goods
// file grows with it at most a few times over: each byte of an element's text gives at most six
// (a double quote is written &quot;), each end tag a few dozen at most, and the header holds
// each setting once, escaped.
#include <cstddef>
#include <cstdint>
#include <string>

#include "bridge/FrmSubiekt.h"
#include "bridge/SilentView.h"
#include "fuzz/support/ScratchFolder.h"
#include "platform/Files.h"

namespace {

class NoProgram : public bridge::ProgramRunner {
public:
    bridge::ProgramOutcome Run(const std::string&, const std::vector<std::string>&, const std::string&,
                               const std::function<void()>&) override {
        return {false, 0};
    }
};

const std::string& Folder() {
    static const std::string folder = fuzz_support::Scratch("bridge").Path().string();
    return folder;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 2) return 0;
    std::size_t settingsSize = std::min<std::size_t>(size - 2, data[0] | (data[1] << 8));
    std::string settings(reinterpret_cast<const char*>(data + 2), settingsSize);
    std::string request(reinterpret_cast<const char*>(data + 2 + settingsSize), size - 2 - settingsSize);
    // Nothing the previous input's operation wrote (report, goods file, settings) stays behind.
    fuzz_support::Scratch("bridge").Empty();
    const std::string& folder = Folder();
    platform::WriteWholeFile(platform::JoinPath(folder, "Prog_kom.cfg"), settings);
    platform::WriteWholeFile(platform::JoinPath(folder, "ster_uni.xml"), request);

    bridge::SilentView view;
    NoProgram runner;
    bridge::CasPrtcLibrary casprtc(platform::JoinPath(folder, "missing"));
    bridge::TFrmSubiekt form(view, view, runner, casprtc, {folder, folder});
    form.ConnectionSleep = [](std::uint32_t) {};
    form.TimerTick();

    std::string goods;
    if (platform::ReadWholeFile(platform::JoinPath(folder, "Plufeed.XML"), goods) &&
        goods.size() > 6 * request.size() + 5 * settings.size() + 1024)
        __builtin_trap();
    return 0;
}
