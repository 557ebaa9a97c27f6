#pragma once
// An event-driven XML scanner: it walks a document once and reports start tags, empty-element
// tags, end tags and element text to the handlers, in document order. Written here rather than
// taken from a library because the bridge needs the old scanner's exact habits: text handed over
// as Windows-1250 bytes, white-space normalisation of element text, character data sections
// reported as element text, no well-formedness checks, and reading of documents that declare
// utf-8 while holding Windows-1250 bytes. Malformed input ends the scan after the last event it
// could read; how and where a document ended short (cut off inside an item, malformed, or with an
// element still open) is kept for the caller, who decides whether a partial document may be used.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <iterator>
#include <string>
#include <string_view>
#include <vector>

// One attribute of a tag: its name and its value (references decoded). Valid only during the
// handler's call, as the list it comes from.
struct XmlAttribute {
    std::string_view Name;
    std::string_view Value;
};

// The attributes of one tag, read by position. Names and values lie back to back in one text, so
// that a tag of a million attributes costs a few bytes for each beyond its own text.
class XmlAttributes {
public:
    class const_iterator {
    public:
        using iterator_category = std::forward_iterator_tag;
        using value_type = XmlAttribute;
        using difference_type = std::ptrdiff_t;
        using pointer = void;
        using reference = XmlAttribute;

        const_iterator() = default;
        const_iterator(const XmlAttributes* list, std::size_t at) : list_(list), at_(at) {}
        XmlAttribute operator*() const { return (*list_)[at_]; }
        const_iterator& operator++() {
            ++at_;
            return *this;
        }
        const_iterator operator++(int) {
            const_iterator old = *this;
            ++at_;
            return old;
        }
        bool operator==(const const_iterator& other) const { return at_ == other.at_; }

    private:
        const XmlAttributes* list_ = nullptr;
        std::size_t at_ = 0;
    };

    std::size_t size() const { return ends_.size() / 2; }
    bool empty() const { return ends_.empty(); }
    XmlAttribute operator[](std::size_t i) const;
    XmlAttribute at(std::size_t i) const; // throws std::out_of_range past the end
    const_iterator begin() const { return {this, 0}; }
    const_iterator end() const { return {this, size()}; }

    void clear();
    // Adds an attribute; the value is the raw text between the quotes, its blanks carried as
    // spaces and its references decoded. False when the tag's attributes would pass 4 GB.
    bool Add(std::string_view name, std::string_view rawValue);

private:
    std::string text_;
    std::vector<std::uint32_t> ends_; // where each name ends, then where its value ends
    std::string raw_;                 // reused for a value on its way in
};

// Receives the events of a scan. Names and text are valid only during the call.
class XmlHandler {
public:
    virtual ~XmlHandler() = default;
    virtual void StartTag(std::string_view name, const XmlAttributes& attributes) = 0;
    virtual void EmptyTag(std::string_view name, const XmlAttributes& attributes) = 0;
    virtual void EndTag(std::string_view name) = 0;
    virtual void Content(std::string_view text) = 0;
};

// How a document ended. None: read to its end with every element closed. The others name what the
// document broke off in: an unfinished tag, attribute value, character data section, comment or
// declaration (or processing instruction) at the end of the text; Malformed: something the scanner
// cannot read, the scan ended there; OpenElement: every item whole, but an element is not closed.
enum class XmlBreak { None, Tag, AttributeValue, Cdata, Comment, Declaration, Malformed, OpenElement };

struct XmlEnding {
    XmlBreak Break = XmlBreak::None;
    // The 1-based line of the byte where the reading broke off: the last byte of the document when
    // it ran out inside an item or with an element open, the offending byte when malformed. 0 with
    // None. Lines end with LF.
    std::size_t Line = 0;
    // The innermost element left open (as written), with OpenElement.
    std::string OpenElement;
};

// Scans a document of Windows-1250 bytes that arrives piece by piece, so that a large file
// need not be held whole. Each call reports the items that lie whole in the text handed over;
// the caller keeps the rest (from `consumed` on) and hands it over again with the bytes that
// follow it.
class XmlPartScanner {
public:
    enum class Progress { NeedMore, Finished, Stopped };

    explicit XmlPartScanner(XmlHandler& handler) : handler_(handler) {}

    // last: the text runs to the end of the document. Stopped: malformed input ended the scan
    // (it may do so before the last part) or the last part ran out inside an item.
    Progress Scan(std::string_view text, bool last, std::size_t& consumed);
    // How the document ended; meaningful once Scan has returned Finished or Stopped.
    const XmlEnding& Ending() const { return ending_; }

private:
    std::size_t LineAt(std::string_view text, std::size_t at) const;

    XmlHandler& handler_;
    XmlAttributes attributes_; // reused from tag to tag
    XmlEnding ending_;
    std::size_t linesBefore_ = 0; // line ends in the text consumed by earlier calls
    // The names of the open elements, back to back, and where each begins: an end tag closes the
    // innermost one whatever its name, as the scanner matches no names.
    std::string openNames_;
    std::vector<std::size_t> openStarts_;
    std::string decoded_;    // reused for text holding references
    std::string normalised_; // reused for text whose blanks need folding
};

class XmlScanner {
public:
    std::function<void(const std::string& name, const XmlAttributes& attributes)> OnStartTag;
    std::function<void(const std::string& name, const XmlAttributes& attributes)> OnEmptyTag;
    std::function<void(const std::string& name)> OnEndTag;
    std::function<void(const std::string& text)> OnContent;

    // Scans the whole document (raw file bytes). Returns false when the scan stopped at
    // malformed input or a cut-off item before the end; every event before that point has been
    // reported. Ending() tells more, an element left open included.
    bool Scan(std::string_view document);
    // Scans a document already turned into Windows-1250 bytes (see DecodeDocument).
    bool ScanDecoded(std::string_view document);
    const XmlEnding& Ending() const { return ending_; }

    // The document as Windows-1250 bytes, chosen by its declaration: windows-1250 (or another
    // 8-bit code page) as it is; utf-8 or no declaration narrowed from UTF-8, unless the bytes
    // are not UTF-8 at all, in which case they are taken as they stand.
    static std::string DecodeDocument(std::string_view document);
    // The value of the encoding pseudo-attribute of the declaration, lower-cased; empty when
    // absent. An unclosed declaration runs to the end of the text.
    static std::string DeclaredEncoding(std::string_view document);
    // True when the declared encoding (as above) asks for UTF-8.
    static bool IsUtf8Name(std::string_view encoding);

    // Element text normalisation: leading and trailing blanks dropped, inner runs made one space.
    static std::string NormaliseWhiteSpace(std::string_view text);

private:
    XmlEnding ending_;
};
