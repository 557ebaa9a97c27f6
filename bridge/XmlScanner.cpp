/*
 * Scans XML text in one part or several without building a tree, reporting start, empty and end
 * tags and folded content text to an XmlHandler. XmlPartScanner::Scan runs a DocumentWalk over the
 * text at hand. The walk reports items in order, stops before an item the text cuts off and says
 * how far it got, so the caller drops that many bytes and calls again with more, the last call
 * marked. Open element names, the line count and reused buffers stay in the XmlPartScanner across
 * calls. XmlScanner does this for a whole document in memory, decoding it first and calling its
 * std::function members.
 */
#include "bridge/XmlScanner.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <stdexcept>

#include "platform/Cp1250.h"

namespace {

bool IsBlank(char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

// Expects pos to be at most text.size(), so that the subtraction cannot wrap.
bool StartsWith(std::string_view text, std::size_t pos, std::string_view prefix) {
    return text.size() - pos >= prefix.size() && text.compare(pos, prefix.size(), prefix) == 0;
}

char LowerAscii(char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

// Where c first occurs in text from pos on, or npos.
std::size_t FindChar(std::string_view text, std::size_t pos, char c) {
    // A position at or past the end gives npos without ever reaching memchr.
    if (pos >= text.size()) return std::string_view::npos;
    const void* at = std::memchr(text.data() + pos, c, text.size() - pos);
    return at ? static_cast<std::size_t>(static_cast<const char*>(at) - text.data()) : std::string_view::npos;
}

void AppendCodePoint(std::string& out, std::uint32_t cp) {
    // Code point 0, values above U+10FFFF and any character with no Windows-1250 byte all come out
    // as '?'.
    int byte = cp == 0 || cp > 0x10FFFF ? -1 : cp1250::FromUnicode(static_cast<char32_t>(cp));
    out += byte < 0 ? '?' : static_cast<char>(byte);
}

// The character a reference between '&' and ';' stands for; false when it is not one we know.
bool AppendReference(std::string& out, std::string_view name) {
    if (name == "amp")
        out += '&';
    else if (name == "lt")
        out += '<';
    else if (name == "gt")
        out += '>';
    else if (name == "quot")
        out += '"';
    else if (name == "apos")
        out += '\'';
    else if (name.size() >= 2 && name[0] == '#') {
        // Only a lower-case 'x' marks hex: "#X41" fails the digit check, so it stays as written.
        bool hex = name[1] == 'x';
        std::string_view digits = name.substr(hex ? 2 : 1);
        if (digits.empty()) return false;
        std::uint32_t cp = 0;
        for (char d : digits) {
            int v = d >= '0' && d <= '9'          ? d - '0'
                    : hex && d >= 'a' && d <= 'f' ? d - 'a' + 10
                    : hex && d >= 'A' && d <= 'F' ? d - 'A' + 10
                                                  : -1;
            if (v < 0) return false;
            cp = cp * (hex ? 16 : 10) + static_cast<std::uint32_t>(v);
            // Once past range cp stays at 0x110000, so a long run of digits cannot overflow:
            // &#1114112; and &#99999999; both give '?'.
            if (cp > 0x10FFFF) cp = 0x110000; // stays out of range, never wraps
        }
        AppendCodePoint(out, cp);
    } else {
        return false;
    }
    return true;
}

// The most characters between '&' and ';' of a reference that is decoded (a character reference
// may carry leading zeros up to this length).
constexpr std::size_t kLongestReference = 11;

// Appends text to out with the predefined entities and character references decoded; anything
// else stays as written.
void AppendDecoded(std::string_view text, std::string& out) {
    std::size_t i = 0;
    while (i < text.size()) {
        std::size_t amp = FindChar(text, i, '&');
        if (amp == std::string_view::npos) {
            out.append(text.substr(i));
            break;
        }
        out.append(text.substr(i, amp - i));
        // No reference we know is longer than this: looking further would make a text of many
        // '&' and no ';' cost its length squared.
        std::size_t semi =
            FindChar(text.substr(0, std::min(text.size(), amp + 2 + kLongestReference)), amp + 1, ';');
        // The search window lets ';' stand at most kLongestReference characters after the '&', so
        // "&#0000000065;" (an 11-character name) decodes to 'A', while one more zero leaves it as
        // written.
        if (semi != std::string_view::npos && AppendReference(out, text.substr(amp + 1, semi - amp - 1))) {
            i = semi + 1;
        } else {
            // An unknown or unterminated reference keeps its '&' and the scan resumes right after
            // it, so "a & b" passes through unchanged.
            out += '&';
            i = amp + 1;
        }
    }
}

void DecodeEntities(std::string_view text, std::string& out) {
    out.clear();
    out.reserve(text.size()); // never longer than the text
    AppendDecoded(text, out);
}

// Folds blanks as NormaliseWhiteSpace does, into scratch only when the text needs it.
std::string_view Normalise(std::string_view text, std::string& scratch) {
    std::size_t first = 0, end = text.size();
    while (first < end && IsBlank(text[first])) ++first;
    while (end > first && IsBlank(text[end - 1])) --end;
    text = text.substr(first, end - first);
    // A quick check after trimming: text with no tab, CR, LF or double space is already folded and
    // is returned as a view of the input, with no copy. text[i + 1] stays in range because
    // trimming leaves no space at the end.
    bool folded = true;
    for (std::size_t i = 0; i < text.size() && folded; ++i) {
        char c = text[i];
        if (c == '\t' || c == '\r' || c == '\n' || (c == ' ' && text[i + 1] == ' ')) folded = false;
    }
    if (folded) return text;
    // Each run of blanks becomes one space, so " a\t\n b " gives "a b". The view returned then
    // points into scratch and holds only until scratch is reused.
    scratch.clear();
    bool pendingSpace = false;
    for (char c : text) {
        if (IsBlank(c)) {
            pendingSpace = true;
            continue;
        }
        if (pendingSpace) scratch += ' ';
        pendingSpace = false;
        scratch += c;
    }
    return scratch;
}

// The open elements of a document, kept across the parts of a scan.
struct OpenElements {
    // Names holds every open name end to end, and Starts the offset where each begins, so elements
    // open and close without an allocation apiece. Both belong to the XmlPartScanner and outlive
    // each walk.
    std::string& Names;
    std::vector<std::size_t>& Starts;

    void Open(std::string_view name) {
        Starts.push_back(Names.size());
        Names.append(name);
    }
    void Close() {
        // An end tag with nothing open is let pass. End tags are not matched against open names:
        // the innermost one is dropped, whatever its name.
        if (Starts.empty()) return;
        Names.resize(Starts.back());
        Starts.pop_back();
    }
};

// One pass over text. Running out of text inside an item counts as a break only in the last part
// of a document; otherwise the walk stops before that item and asks for more. Malformed input
// ends the walk in any part: what follows cannot make it readable.
class DocumentWalk {
public:
    DocumentWalk(XmlHandler& handler, std::string& decoded, std::string& normalised,
                 XmlAttributes& attributes, OpenElements open, std::string_view doc, bool last)
        : h_(handler), decoded_(decoded), normalised_(normalised), attributes_(attributes), open_(open),
          doc_(doc), last_(last) {}

    // Alternates between a run of text up to the next '<' and one markup item, from position 0 of
    // doc_.
    XmlPartScanner::Progress Run() {
        while (pos_ < doc_.size()) {
            std::size_t start = pos_;
            if (doc_[pos_] != '<') {
                std::size_t next = FindChar(doc_, pos_, '<');
                if (next == std::string_view::npos) {
                    // Text running to the end of a non-last part may go on in the next one, so it
                    // is not reported yet, and the caller passes it again.
                    if (!last_) return XmlPartScanner::Progress::NeedMore;
                    next = doc_.size();
                }
                std::string_view raw = doc_.substr(pos_, next - pos_);
                // Entities are decoded only when an '&' is present; plain text is handed on as a
                // view, without a copy.
                if (FindChar(raw, 0, '&') != std::string_view::npos) {
                    DecodeEntities(raw, decoded_);
                    raw = decoded_;
                }
                Text(raw);
                pos_ = next;
                continue;
            }
            // An item that ran out of text is tried again from its '<' once more text arrives. A
            // malformed one stops the scan even in an earlier part.
            if (!Markup()) {
                if (last_ || failure_ == XmlBreak::Malformed) return XmlPartScanner::Progress::Stopped;
                pos_ = start;
                return XmlPartScanner::Progress::NeedMore;
            }
        }
        // The end of a non-last part still asks for more, since the next part continues the
        // document.
        return last_ ? XmlPartScanner::Progress::Finished : XmlPartScanner::Progress::NeedMore;
    }

    std::size_t Position() const { return pos_; }
    XmlBreak Failure() const { return failure_; }
    // Where the walk broke off: the offending byte, or the end of the text.
    std::size_t FailurePosition() const { return failAt_; }

private:
    // Marks a break at the end of the text. In a non-last part Run turns it into a request for
    // more; in the last part it becomes the ending.
    bool OutOfText(XmlBreak kind) {
        failure_ = kind;
        failAt_ = doc_.size();
        return false;
    }
    // Marks the offending byte, and Run stops on it in any part.
    bool Malformed() {
        failure_ = XmlBreak::Malformed;
        failAt_ = pos_;
        return false;
    }

    void Text(std::string_view raw) {
        // Blank-only text between tags folds to nothing and is dropped, so indentation never
        // reaches the handler.
        std::string_view text = Normalise(raw, normalised_);
        if (!text.empty()) h_.Content(text);
    }

    // Leaves pos_ where it was when the terminator is missing, so that the caller can report that
    // the text ran out.
    bool SkipPast(std::string_view terminator) {
        std::size_t end = doc_.find(terminator, pos_);
        if (end == std::string_view::npos) return false;
        pos_ = end + terminator.size();
        return true;
    }

    void SkipBlanks() {
        while (pos_ < doc_.size() && IsBlank(doc_[pos_])) ++pos_;
    }

    // A name runs up to the first blank, '/', '>', '=' or '<'. Every other byte is taken,
    // non-ASCII ones included, and the name may be empty.
    std::string_view Name() {
        std::size_t start = pos_;
        while (pos_ < doc_.size()) {
            char c = doc_[pos_];
            if (IsBlank(c) || c == '/' || c == '>' || c == '=' || c == '<') break;
            ++pos_;
        }
        return doc_.substr(start, pos_ - start);
    }

    // An empty name: the text ran out before it, or a character that cannot begin one stands there.
    bool NoName() { return pos_ >= doc_.size() ? OutOfText(XmlBreak::Tag) : Malformed(); }

    bool Markup() {
        // '\0' stands in for the byte after a '<' that ends the text. Such a '<' goes to Element
        // and runs out of text there.
        char next = pos_ + 1 < doc_.size() ? doc_[pos_ + 1] : '\0';
        if (next == '/') {
            pos_ += 2;
            std::string_view name = Name();
            if (name.empty()) return NoName();
            // Whatever stands between the name and the first '>' is skipped unread.
            if (!SkipPast(">")) return OutOfText(XmlBreak::Tag);
            open_.Close();
            // The handler gets the end tag's own name, which need not match the element it closes.
            h_.EndTag(name);
            return true;
        }
        if (next != '!' && next != '?') return Element();
        if (StartsWith(doc_, pos_, "<!--")) {
            pos_ += 4;
            // The comment's contents are never reported.
            return SkipPast("-->") || OutOfText(XmlBreak::Comment);
        }
        // CDATA content is reported as text after its blanks are folded, with entities left as
        // written, and apart from any text next to it.
        if (StartsWith(doc_, pos_, "<![CDATA[")) {
            std::size_t start = pos_ + 9;
            std::size_t end = doc_.find("]]>", start);
            if (end == std::string_view::npos) return OutOfText(XmlBreak::Cdata);
            Text(doc_.substr(start, end - start));
            pos_ = end + 3;
            return true;
        }
        // Processing instructions are skipped whole, the XML declaration among them;
        // DeclaredEncoding reads the encoding separately.
        if (StartsWith(doc_, pos_, "<?")) {
            pos_ += 2;
            return SkipPast("?>") || OutOfText(XmlBreak::Declaration);
        }
        return SkipDeclaration();
    }

    // A start tag or an empty-element tag with its attributes.
    bool Element() {
        // Without a '>' in the text at hand the tag cannot end in it: more text is asked for
        // before its attributes are read, rather than read again with every piece.
        if (!last_ && FindChar(doc_, pos_, '>') == std::string_view::npos) return OutOfText(XmlBreak::Tag);
        ++pos_;
        std::string_view name = Name();
        if (name.empty()) return NoName();
        // attributes_ is reused for each tag, so what the handler receives is overwritten by the
        // next tag.
        XmlAttributes& attributes = attributes_;
        attributes.clear();
        for (;;) {
            SkipBlanks();
            if (pos_ >= doc_.size()) return OutOfText(XmlBreak::Tag);
            if (doc_[pos_] == '>') {
                ++pos_;
                // The name is recorded as open before the handler runs; an empty-element tag opens
                // nothing.
                open_.Open(name);
                h_.StartTag(name, attributes);
                return true;
            }
            if (doc_[pos_] == '/') {
                // A '/' that ends the text only means the text ran out; a '/' followed by anything
                // but '>' is malformed.
                if (pos_ + 1 >= doc_.size()) return OutOfText(XmlBreak::Tag);
                if (doc_[pos_ + 1] != '>') return Malformed();
                pos_ += 2;
                h_.EmptyTag(name, attributes);
                return true;
            }
            std::string_view attributeName = Name();
            // Name stops at '=' and '<', so a stray one of these where an attribute should begin
            // leaves an empty name and is malformed.
            if (attributeName.empty()) return Malformed();
            SkipBlanks();
            if (pos_ >= doc_.size()) return OutOfText(XmlBreak::Tag);
            if (doc_[pos_] != '=') return Malformed();
            ++pos_;
            SkipBlanks();
            if (pos_ >= doc_.size()) return OutOfText(XmlBreak::Tag);
            // Values must be quoted, so a=1 is malformed.
            if (doc_[pos_] != '"' && doc_[pos_] != '\'') return Malformed();
            char quote = doc_[pos_++];
            std::size_t close = FindChar(doc_, pos_, quote);
            // A value runs to the next matching quote, across '>' and line ends; with no such
            // quote the text has run out.
            if (close == std::string_view::npos) return OutOfText(XmlBreak::AttributeValue);
            // Add refuses only when the attribute text would pass UINT32_MAX bytes, and that
            // counts as malformed.
            if (!attributes.Add(attributeName, doc_.substr(pos_, close - pos_))) return Malformed();
            pos_ = close + 1;
        }
    }

    // A document type declaration (with its internal subset) or another declaration.
    bool SkipDeclaration() {
        // Brackets of an internal subset are counted and quoted text is skipped, so a '>' inside
        // either does not end the declaration: <!DOCTYPE a [<!ENTITY b "x>">]> ends at its last
        // '>'. An unmatched ']' is ignored, and entities declared here are not used in decoding.
        int depth = 0;
        char quote = 0;
        for (pos_ += 2; pos_ < doc_.size(); ++pos_) {
            char c = doc_[pos_];
            if (quote) {
                if (c == quote) quote = 0;
            } else if (c == '"' || c == '\'') {
                quote = c;
            } else if (c == '[') {
                ++depth;
            } else if (c == ']') {
                if (depth > 0) --depth;
            } else if (c == '>' && depth == 0) {
                ++pos_;
                return true;
            }
        }
        return OutOfText(XmlBreak::Declaration);
    }

    XmlHandler& h_;
    std::string& decoded_;
    std::string& normalised_;
    XmlAttributes& attributes_;
    OpenElements open_;
    std::string_view doc_;
    bool last_;
    std::size_t pos_ = 0;
    XmlBreak failure_ = XmlBreak::None;
    std::size_t failAt_ = 0;
};

// The scanner's std::function handlers behind the handler interface.
class FunctionHandler : public XmlHandler {
public:
    // Each callback gets a std::string copy of the name or text, and an unset std::function is
    // skipped.
    explicit FunctionHandler(const XmlScanner& s) : s_(s) {}
    void StartTag(std::string_view name, const XmlAttributes& attributes) override {
        if (s_.OnStartTag) s_.OnStartTag(std::string(name), attributes);
    }
    void EmptyTag(std::string_view name, const XmlAttributes& attributes) override {
        if (s_.OnEmptyTag) s_.OnEmptyTag(std::string(name), attributes);
    }
    void EndTag(std::string_view name) override {
        if (s_.OnEndTag) s_.OnEndTag(std::string(name));
    }
    void Content(std::string_view text) override {
        if (s_.OnContent) s_.OnContent(std::string(text));
    }

private:
    const XmlScanner& s_;
};

} // namespace

// ends_ holds two offsets into text_ for each attribute, where its name ends and where its value
// ends, and each name begins where the previous value ended. Adding a="1" then bc="23" gives text_
// "a1bc23" and ends_ {1, 2, 4, 6}, so attribute 1 is "bc" with "23". The views point into text_
// and can go stale once a later Add grows it.
XmlAttribute XmlAttributes::operator[](std::size_t i) const {
    std::size_t nameStart = i == 0 ? 0 : ends_[2 * i - 1];
    std::string_view text(text_);
    return {text.substr(nameStart, ends_[2 * i] - nameStart),
            text.substr(ends_[2 * i], ends_[2 * i + 1] - ends_[2 * i])};
}

XmlAttribute XmlAttributes::at(std::size_t i) const {
    // Only at checks the index; operator[] reads ends_ unchecked.
    if (i >= size()) throw std::out_of_range("XmlAttributes::at");
    return (*this)[i];
}

void XmlAttributes::clear() {
    text_.clear();
    ends_.clear();
}

bool XmlAttributes::Add(std::string_view name, std::string_view rawValue) {
    // Offsets are kept as 32-bit values. The check uses the raw length, which decoding never
    // exceeds.
    if (text_.size() + name.size() + rawValue.size() > UINT32_MAX) return false;
    // The value is copied to raw_ so that its blanks can become spaces before decoding. A
    // reference such as &#10; is decoded after that and keeps its line feed.
    raw_.assign(rawValue);
    for (char& c : raw_)
        if (IsBlank(c)) c = ' '; // attribute values carry blanks as spaces
    text_.append(name);
    ends_.push_back(static_cast<std::uint32_t>(text_.size()));
    AppendDecoded(raw_, text_);
    ends_.push_back(static_cast<std::uint32_t>(text_.size()));
    return true;
}

// Lines count from 1 and include those in parts already consumed; at is clamped to the text.
std::size_t XmlPartScanner::LineAt(std::string_view text, std::size_t at) const {
    at = std::min(at, text.size());
    return 1 + linesBefore_ + static_cast<std::size_t>(std::count(text.begin(), text.begin() + at, '\n'));
}

XmlPartScanner::Progress XmlPartScanner::Scan(std::string_view text, bool last, std::size_t& consumed) {
    // Each call runs a fresh walk over the text at hand; only the buffers, the open elements and
    // the line count carry over.
    DocumentWalk walk(handler_, decoded_, normalised_, attributes_, OpenElements{openNames_, openStarts_},
                      text, last);
    Progress progress = walk.Run();
    // consumed is how far complete items reached. The caller drops those bytes and passes the rest
    // again with more text.
    consumed = walk.Position();
    // ending_ describes only this call and is reset each time.
    ending_ = XmlEnding{};
    if (progress == Progress::Stopped) {
        ending_.Break = walk.Failure();
        std::size_t at = walk.FailurePosition();
        // Out of text: the line of the document's last byte.
        if (at == text.size() && at > 0) --at;
        ending_.Line = LineAt(text, at);
    } else if (progress == Progress::Finished && !openStarts_.empty()) {
        ending_.Break = XmlBreak::OpenElement;
        ending_.Line = LineAt(text, text.empty() ? 0 : text.size() - 1);
        ending_.OpenElement = openNames_.substr(openStarts_.back());
    }
    // Lines are added only for the bytes dropped after NeedMore, since the unconsumed rest comes
    // back in the next call; Stopped and Finished end the document.
    if (progress == Progress::NeedMore)
        linesBefore_ += static_cast<std::size_t>(std::count(text.begin(), text.begin() + consumed, '\n'));
    return progress;
}

std::string XmlScanner::DeclaredEncoding(std::string_view doc) {
    // Looks only in a declaration at the very start of doc, up to '?>' or to the end of the text
    // when there is none. The first "encoding" there is followed by blanks and '=', then a quoted
    // value, which is lower-cased in ASCII. <?xml version="1.0" encoding = 'UTF-8'?> gives
    // "utf-8"; with no declaration or no encoding the result is empty.
    if (!StartsWith(doc, 0, "<?xml")) return {};
    std::size_t end = doc.find("?>");
    std::string_view decl = doc.substr(0, end == std::string_view::npos ? doc.size() : end);
    std::size_t at = decl.find("encoding");
    if (at == std::string_view::npos) return {};
    at += 8;
    while (at < decl.size() && (IsBlank(decl[at]) || decl[at] == '=')) ++at;
    if (at >= decl.size() || (decl[at] != '"' && decl[at] != '\'')) return {};
    char quote = decl[at++];
    std::size_t close = decl.find(quote, at);
    if (close == std::string_view::npos) return {};
    std::string name;
    for (char c : decl.substr(at, close - at)) name += LowerAscii(c);
    return name;
}

bool XmlScanner::IsUtf8Name(std::string_view encoding) {
    // Expects a lower-case name, as DeclaredEncoding gives; a missing encoding counts as UTF-8.
    return encoding.empty() || encoding == "utf-8" || encoding == "utf8";
}

std::string XmlScanner::DecodeDocument(std::string_view document) {
    // A UTF-8 byte order mark is dropped before the declaration check, whatever the encoding
    // declared.
    if (StartsWith(document, 0, "\xEF\xBB\xBF")) document.remove_prefix(3);
    // Narrowed only when UTF-8 is declared or implied and the bytes really are UTF-8. Otherwise
    // the bytes are passed on as they are, so Windows-1250 text with no declaration is kept,
    // unless it happens to form valid UTF-8.
    if (IsUtf8Name(DeclaredEncoding(document)) && cp1250::IsValidUtf8(document))
        return cp1250::FromUtf8(document);
    return std::string(document);
}

std::string XmlScanner::NormaliseWhiteSpace(std::string_view text) {
    std::string scratch;
    return std::string(Normalise(text, scratch));
}

// Decodes the whole document into a temporary and scans that.
bool XmlScanner::Scan(std::string_view document) {
    return ScanDecoded(DecodeDocument(document));
}

bool XmlScanner::ScanDecoded(std::string_view document) {
    FunctionHandler handler(*this);
    XmlPartScanner scanner(handler);
    std::size_t consumed = 0;
    // The whole document is one last part, so a cut-off item is a break, never a request for more.
    // The result is true whenever the end was reached, even with elements left open; Ending()
    // tells those cases apart.
    bool finished = scanner.Scan(document, true, consumed) == XmlPartScanner::Progress::Finished;
    ending_ = scanner.Ending();
    return finished;
}
