// The request read piece by piece must report what the scan of the whole document reports,
// wherever the pieces cut it, and end it the same way. The first byte picks the piece size, the rest is the
// request.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "bridge/RequestFile.h"
#include "fuzz/support/ScratchFolder.h"
#include "platform/Files.h"
#include "tests/support/XmlEventTrace.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 1) return 0;
    static const std::string path = fuzz_support::Scratch("request-pieces").File("ster_uni.xml");
    std::string request(reinterpret_cast<const char*>(data + 1), size - 1);
    if (!platform::WriteWholeFile(path, request)) return 0;

    const std::string whole = testing_support::WholeDocumentTrace(request);

    XmlScanner scanner;
    scanner.Scan(request);

    bridge::RequestFile file(1 + data[0] % 32);
    testing_support::XmlEventTrace pieces;
    XmlEnding ending;
    if (!file.Open(path) || !bridge::ScanRequest(file, pieces, &ending)) std::abort();
    if (pieces.Events != whole) std::abort();
    // The same ending, found in the same line, wherever the pieces cut the document.
    if (ending.Break != scanner.Ending().Break || ending.Line != scanner.Ending().Line ||
        ending.OpenElement != scanner.Ending().OpenElement)
        std::abort();
    return 0;
}
