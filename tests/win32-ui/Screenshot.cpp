/*
 * Gives the window tests a desktop of their own, reads windows' pixels off the screen, and writes
 * a Picture out as an uncompressed PNG file. Capture and PixelAt read from the screen DC, so they
 * return what is drawn there at that moment, including anything covering the window. SavePng
 * builds the file by hand: RGB rows go into zlib stored blocks with an Adler-32 trailer, which
 * then sit in IHDR, IDAT and IEND chunks, each closed by a CRC.
 */
#include "Screenshot.h"

#include <array>
#include <cstdint>
#include <fstream>
#include <string>

namespace win32test {

void UseOwnDesktop() {
    // The static makes the desktop once per process, however many suites call this. If
    // CreateDesktopW fails, the thread stays on its current desktop.
    static HDESK desktop = [] {
        // A size given for the desktop's name makes wine show it as a virtual desktop.
        const wchar_t* name = L"vxlumo-ui-test";
        HKEY key = nullptr;
        if (::RegCreateKeyExW(HKEY_CURRENT_USER, L"Software\\Wine\\Explorer\\Desktops", 0, nullptr, 0,
                              KEY_SET_VALUE, nullptr, &key, nullptr) == ERROR_SUCCESS) {
            const wchar_t size[] = L"1024x768";
            ::RegSetValueExW(key, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(size), sizeof size);
            ::RegCloseKey(key);
        }
        HDESK d = ::CreateDesktopW(name, nullptr, nullptr, 0, GENERIC_ALL, nullptr);
        if (d) ::SetThreadDesktop(d);
        return d;
    }();
    (void)desktop;
}

Picture Capture(HWND window) {
    RECT r;
    ::GetWindowRect(window, &r);
    Picture p;
    p.Width = r.right - r.left;
    p.Height = r.bottom - r.top;
    HDC screen = ::GetDC(nullptr);
    HDC memory = ::CreateCompatibleDC(screen);
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    info.bmiHeader.biWidth = p.Width;
    info.bmiHeader.biHeight = -p.Height; // top row first
    info.bmiHeader.biPlanes = 1;
    // At 32 bits each pixel is stored as blue, green, red and an unused byte, which the loop below
    // reorders into RGB COLORREFs.
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    void* bits = nullptr;
    HBITMAP bitmap = ::CreateDIBSection(screen, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    HGDIOBJ old = ::SelectObject(memory, bitmap);
    ::BitBlt(memory, 0, 0, p.Width, p.Height, screen, r.left, r.top, SRCCOPY);
    ::GdiFlush();
    const auto* pixels = static_cast<const std::uint8_t*>(bits);
    p.Pixels.reserve(std::size_t(p.Width) * std::size_t(p.Height));
    for (std::size_t i = 0; i < std::size_t(p.Width) * std::size_t(p.Height); ++i)
        p.Pixels.push_back(RGB(pixels[4 * i + 2], pixels[4 * i + 1], pixels[4 * i]));
    ::SelectObject(memory, old);
    ::DeleteObject(bitmap);
    ::DeleteDC(memory);
    ::ReleaseDC(nullptr, screen);
    return p;
}

COLORREF PixelAt(HWND window, int x, int y) {
    POINT pt{x, y};
    ::ClientToScreen(window, &pt);
    HDC screen = ::GetDC(nullptr);
    // Read from the screen DC after ClientToScreen, so a window covering that point gives its
    // colour instead.
    COLORREF c = ::GetPixel(screen, pt.x, pt.y);
    ::ReleaseDC(nullptr, screen);
    return c;
}

namespace {

std::uint32_t Crc(const std::string& bytes) {
    static const auto table = [] {
        std::array<std::uint32_t, 256> t{};
        for (std::uint32_t n = 0; n < 256; ++n) {
            std::uint32_t c = n;
            for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
            t[n] = c;
        }
        return t;
    }();
    // The reflected CRC-32 that PNG chunks carry, using a table built once on first use.
    std::uint32_t c = 0xFFFFFFFFu;
    for (unsigned char b : bytes) c = table[(c ^ b) & 0xFF] ^ (c >> 8);
    return c ^ 0xFFFFFFFFu;
}

void Put32(std::string& out, std::uint32_t v) {
    for (int shift = 24; shift >= 0; shift -= 8) out.push_back(char((v >> shift) & 0xFF));
}

// A chunk is the data's length, the 4-byte type, the data, and a CRC over type and data only.
// Put32 writes each integer big-endian, as PNG requires.
void Chunk(std::string& out, const char* type, const std::string& data) {
    Put32(out, std::uint32_t(data.size()));
    std::string body = std::string(type, 4) + data;
    out += body;
    Put32(out, Crc(body));
}

} // namespace

bool SavePng(const Picture& p, const std::filesystem::path& path) {
    // The image rows, each after a filter byte of 0, in deflate's stored blocks inside zlib.
    std::string raw;
    for (int y = 0; y < p.Height; ++y) {
        raw.push_back(0);
        for (int x = 0; x < p.Width; ++x) {
            COLORREF c = p.At(x, y);
            raw.push_back(char(GetRValue(c)));
            raw.push_back(char(GetGValue(c)));
            raw.push_back(char(GetBValue(c)));
        }
    }
    std::string z = "\x78\x01";
    // Stored blocks hold at most 65535 bytes each. A block's header byte is 1 for the last block
    // and 0 otherwise, followed by the length and its ones' complement, little-endian. The at == 0
    // test and the break emit one empty final block for an empty image. Example: 100x100 gives 100
    // * (1 + 300) = 30100 raw bytes, so a single block.
    for (std::size_t at = 0; at < raw.size() || at == 0; at += 65535) {
        std::size_t n = std::min<std::size_t>(65535, raw.size() - at);
        z.push_back(at + n >= raw.size() ? 1 : 0);
        z.push_back(char(n & 0xFF));
        z.push_back(char(n >> 8));
        z.push_back(char(~n & 0xFF));
        z.push_back(char((~n >> 8) & 0xFF));
        z.append(raw, at, n);
        if (raw.empty()) break;
    }
    // The Adler-32 of the raw rows, written big-endian after the blocks as zlib expects.
    std::uint32_t a = 1, b = 0;
    for (unsigned char ch : raw) {
        a = (a + ch) % 65521;
        b = (b + a) % 65521;
    }
    Put32(z, (b << 16) | a);

    std::string png = "\x89PNG\r\n\x1a\n";
    std::string header;
    Put32(header, std::uint32_t(p.Width));
    Put32(header, std::uint32_t(p.Height));
    header += std::string("\x08\x02\x00\x00\x00", 5); // 8 bits, RGB
    Chunk(png, "IHDR", header);
    Chunk(png, "IDAT", z);
    Chunk(png, "IEND", "");
    std::ofstream file(path, std::ios::binary);
    file.write(png.data(), std::streamsize(png.size()));
    // False when the file could not be opened or written.
    return bool(file);
}

} // namespace win32test
