#include "support/xmlparser.h"

#include "support/atomicfile.h"
#include "support/syserrx.h"

#include <algorithm>
#include <new>
#include <sstream>
#include <string_view>

namespace {

constexpr const char* kTextName = "#TEXT#";
constexpr const char* kCdataName = "#CDATA#";

// Comments, processing instructions, the declaration and the document type are kept, so a file
// that is loaded and saved again loses none of them.
constexpr unsigned kParseOptions = pugi::parse_full;
constexpr int kMaxNestingDepth = 256;

// The deepest nesting of a document, found without recursion.
int nesting_depth(pugi::xml_document& document)
{
    struct DepthWalker : pugi::xml_tree_walker {
        bool for_each(pugi::xml_node&) override
        {
            deepest = std::max(deepest, depth() + 1);
            return deepest <= kMaxNestingDepth;
        }
        int deepest = 0;
    } walker;
    document.traverse(walker);
    return walker.deepest;
}
std::string tag_of(const std::string& name)
{
    return "<" + name + ">";
}

// The XML name rule, with every byte of a multi-byte UTF-8 character taken as a name character.
// An invalid name would otherwise be written into a file that can no longer be loaded.
bool is_xml_name(const std::string& name)
{
    if (name.empty())
        return false;
    auto is_start = [](unsigned char c) {
        return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_' || c == ':' || c >= 0x80;
    };
    if (!is_start(static_cast<unsigned char>(name[0])))
        return false;
    for (unsigned char c : name)
        if (!is_start(c) && !(c >= '0' && c <= '9') && c != '-' && c != '.')
            return false;
    return true;
}

// A character reference: "&#13;".
void append_reference(std::string& out, unsigned char c)
{
    out += "&#";
    out += std::to_string(c);
    out += ';';
}

// A text, or an attribute's value between double quotes, with what a reader would change escaped.
// In a text a CR goes as its reference, since a reader turns every CR it meets into a LF, and a
// text of white space only goes wholly as references, since readers drop white space between
// elements as layout. In a value tab, LF and CR go as references, since a reader turns each of
// them met as it is into a blank. Other control characters go as references in both.
void append_escaped(std::string& out, std::string_view text, bool attribute)
{
    const bool blank = !attribute && text.find_first_not_of(" \t\r\n") == std::string_view::npos;
    const auto asReference = [attribute, blank](char c) {
        if (blank)
            return true;
        if (static_cast<unsigned char>(c) >= 0x20)
            return false;
        return attribute || (c != '\t' && c != '\n');
    };
    for (const char c : text) {
        if (c == '&')
            out += "&amp;";
        else if (c == '<')
            out += "&lt;";
        else if (c == '>' && !attribute)
            out += "&gt;";
        else if (c == '"' && attribute)
            out += "&quot;";
        else if (asReference(c))
            append_reference(out, static_cast<unsigned char>(c));
        else
            out += c;
    }
}

bool holds_text(pugi::xml_node element)
{
    for (pugi::xml_node child : element.children())
        if (child.type() == pugi::node_pcdata || child.type() == pugi::node_cdata)
            return true;
    return false;
}

// One node and what it holds. Texts and elements are written here; the other kinds (comments,
// CDATA sections, processing instructions, the declaration, the document type) as the library
// writes them, which keeps what they hold as it is.
void append_node(std::string& out, pugi::xml_node node, bool layout, int depth)
{
    if (node.type() == pugi::node_pcdata) {
        append_escaped(out, node.value(), false);
        return;
    }
    if (node.type() != pugi::node_element) {
        std::ostringstream other;
        node.print(other, "", pugi::format_raw, pugi::encoding_utf8);
        out += other.view();
        return;
    }
    out += '<';
    out += node.name();
    for (pugi::xml_attribute attribute : node.attributes()) {
        out += ' ';
        out += attribute.name();
        out += "=\"";
        append_escaped(out, attribute.value(), true);
        out += '"';
    }
    if (!node.first_child()) {
        out += "/>";
        return;
    }
    out += '>';
    // White space put among the children of an element that holds text would become part of it.
    const bool lines = layout && !holds_text(node);
    for (pugi::xml_node child : node.children()) {
        if (lines) {
            out += '\n';
            out.append(static_cast<std::size_t>(depth + 1), '\t');
        }
        append_node(out, child, lines, depth + 1);
    }
    if (lines) {
        out += '\n';
        out.append(static_cast<std::size_t>(depth), '\t');
    }
    out += "</";
    out += node.name();
    out += '>';
}

// The name the DOM gives a node that has no name of its own.
std::string node_name(pugi::xml_node node)
{
    switch (node.type()) {
    case pugi::node_comment:
        return "#comment";
    case pugi::node_document:
        return "#document";
    default:
        return node.name();
    }
}

}  // namespace

XMLParser::XMLParser() = default;

XMLParser::~XMLParser() = default;

int XMLParser::OnNode(pugi::xml_node)
{
    return 1;
}

int XMLParser::GetNodeKind(pugi::xml_node node)
{
    switch (node.type()) {
    case pugi::node_null:
        return 0;
    case pugi::node_pcdata:
        return 3;
    case pugi::node_cdata:
        return 4;
    case pugi::node_pi:
    case pugi::node_declaration:
        return 7;
    default:
        return 1;
    }
}

void XMLParser::ClearCursorTexts()
{
    m_attributeNames.clear();
    m_attributeValues.clear();
    m_attributeIndex = -1;
    m_tag.clear();
    m_name.clear();
    m_value.clear();
    m_path.clear();
}

bool XMLParser::CreateDomDocument()
{
    m_currentNode = pugi::xml_node();
    m_currentElement = pugi::xml_node();
    ClearCursorTexts();
    m_document.reset();
    try {
        m_document = std::make_unique<pugi::xml_document>();
    } catch (const std::bad_alloc&) {
        SYSERR_PRINT(4, "XML document could not be created");
        return false;
    }
    return true;
}

bool XMLParser::NewDocument(const std::string& declarationData)
{
    if (!m_document)
        return false;
    // The data is parsed as a declaration of its own so that only a well-formed one goes in.
    pugi::xml_document scratch;
    const std::string text = "<?xml " + declarationData + "?><r/>";
    const pugi::xml_parse_result parsed = scratch.load_string(text.c_str(), pugi::parse_declaration);
    const pugi::xml_node declaration = scratch.first_child();
    if (!parsed || declaration.type() != pugi::node_declaration) {
        SYSERR_PRINT(4, "Invalid XML declaration [%s]", declarationData.c_str());
        return false;
    }
    const pugi::xml_node first = m_document->first_child();
    const pugi::xml_node added =
        first ? m_document->insert_copy_before(declaration, first) : m_document->append_copy(declaration);
    return SYSERR_VERIFY(added);
}

int XMLParser::AddElement(const std::string& name)
{
    if (!m_document)
        return 0;
    if (!SYSERR_VERIFY(is_xml_name(name)))
        return 0;
    const bool asRoot = !m_currentNode && !m_currentElement;
    pugi::xml_node parent = asRoot ? pugi::xml_node(*m_document) : (m_currentNode ? m_currentNode : m_currentElement);
    if (!asRoot && GetNodeKind(parent) != 1)
        return 0;
    const pugi::xml_node element = parent.append_child(name.c_str());
    if (!SYSERR_VERIFY(element))
        return 0;
    if (asRoot)
        m_currentElement = element;
    SetCurrentNode(element);
    return 1;
}

bool XMLParser::SetAttribute(const std::string& name, const std::string& value)
{
    pugi::xml_node target = m_currentNode ? m_currentNode : m_currentElement;
    if (!SYSERR_VERIFY(target.type() == pugi::node_element) || !SYSERR_VERIFY(is_xml_name(name)))
        return false;
    pugi::xml_attribute attribute = target.attribute(name.c_str());
    if (!attribute)
        attribute = target.append_attribute(name.c_str());
    if (!SYSERR_VERIFY(attribute && attribute.set_value(value.c_str())))
        return false;
    SetCurrentNode(target);
    return true;
}

bool XMLParser::SetText(const std::string& text)
{
    pugi::xml_node target = m_currentNode ? m_currentNode : m_currentElement;
    if (target.type() == pugi::node_cdata)
        return SYSERR_VERIFY(target.set_value(text.c_str()));
    bool hadText = false;
    for (pugi::xml_node child : target.children()) {
        if (child.type() == pugi::node_pcdata) {
            hadText = true;
            if (!SYSERR_VERIFY(child.set_value(text.c_str())))
                return false;
        }
    }
    if (hadText)
        return true;
    if (!SYSERR_VERIFY(target.type() == pugi::node_element))
        return false;
    return SYSERR_VERIFY(target.append_child(pugi::node_pcdata).set_value(text.c_str()));
}

std::string XMLParser::DocumentText(bool layout) const
{
    std::string text;
    if (!m_document)
        return text;
    for (pugi::xml_node node : m_document->children()) {
        append_node(text, node, layout, 0);
        if (layout)
            text += '\n';
    }
    return text;
}

bool XMLParser::Save(const std::string& path)
{
    if (!SYSERR_VERIFY(m_document))
        return false;
    return write_file_atomically(path, DocumentText(true));
}

bool XMLParser::Load(const std::string& path)
{
    if (!CreateDomDocument())
        return true;
    const pugi::xml_parse_result result = m_document->load_file(path.c_str(), kParseOptions);
    if (!result) {
        SYSERR_PRINT(4, "XML load of %s failed: %s at offset %lld", path.c_str(), result.description(),
                     static_cast<long long>(result.offset));
        return true;
    }
    // The parser accepts several top-level elements; a walk would see only the first, so such
    // a file is refused as the DOM did.
    int roots = 0;
    for (pugi::xml_node child : m_document->children())
        roots += child.type() == pugi::node_element;
    if (roots != 1) {
        SYSERR_PRINT(4, "XML load of %s failed: %d top-level elements", path.c_str(), roots);
        CreateDomDocument();
        return true;
    }
    // The walk recurses once per level; a file nested deeper than any of the programs' files
    // (the DOM they were designed with refused such files too) is refused before it can exhaust
    // the stack.
    if (nesting_depth(*m_document) > kMaxNestingDepth) {
        SYSERR_PRINT(4, "XML load of %s failed: elements nested deeper than %d levels", path.c_str(),
                     kMaxNestingDepth);
        CreateDomDocument();
        return true;
    }
    m_currentElement = m_document->document_element();
    return false;
}

void XMLParser::SetCurrentNode(pugi::xml_node node)
{
    m_currentNode = node;
    switch (GetNodeKind(node)) {
    case 3:
    case 4:
        m_name = GetNodeKind(node) == 3 ? kTextName : kCdataName;
        m_tag = tag_of(m_name);
        m_value = node.value();
        m_attributeNames.clear();
        m_attributeValues.clear();
        break;
    case 1:
        m_name = node_name(node);
        m_tag = tag_of(m_name);
        m_value.clear();
        m_attributeNames.clear();
        m_attributeValues.clear();
        for (pugi::xml_attribute attribute : node.attributes()) {
            m_attributeNames.emplace_back(attribute.name());
            m_attributeValues.emplace_back(attribute.value());
        }
        break;
    default:
        // A processing instruction (or no node) leaves the cursor's texts as they were.
        break;
    }
}

bool XMLParser::Parse()
{
    m_attributeIndex = -1;
    m_currentNode = m_currentElement;
    m_path.clear();
    m_continue = true;
    if (!SYSERR_VERIFY(m_currentNode))
        return false;
    return ParseNode(m_currentNode);
}

bool XMLParser::ParseNode(pugi::xml_node node)
{
    SetCurrentNode(node);
    bool result = OnNode(node) != 0;
    // An override may have moved the cursor: the walk goes on below the node it moved to.
    const pugi::xml_node current = m_currentNode;
    if (GetNodeKind(current) == 1) {
        m_path += m_tag;
        for (pugi::xml_node child = current.first_child(); child && m_continue; child = child.next_sibling())
            result = ParseNode(child) && result;
        PopPath(1);
    }
    return result && m_continue;
}

void XMLParser::StopParsing()
{
    m_continue = false;
}

bool XMLParser::NameIs(const std::string& text) const
{
    return m_name == text;
}

bool XMLParser::IsTextNode() const
{
    return NameIs(kTextName);
}

bool XMLParser::PathEndsWith(const std::string& text) const
{
    const std::size_t at = m_path.find(text);
    return at != std::string::npos && at + text.size() == m_path.size();
}

bool XMLParser::FindAttribute(const std::string& name)
{
    for (std::size_t i = 0; i < m_attributeNames.size(); ++i) {
        if (m_attributeNames[i] == name) {
            m_attributeIndex = static_cast<int>(i);
            return true;
        }
    }
    m_attributeIndex = -1;
    return false;
}

std::string XMLParser::GetAttributeValue() const
{
    if (m_attributeIndex < 0 || static_cast<std::size_t>(m_attributeIndex) >= m_attributeValues.size())
        return {};
    return m_attributeValues[static_cast<std::size_t>(m_attributeIndex)];
}

int XMLParser::PopPath(int count)
{
    for (int i = 0; i < count; ++i) {
        const std::size_t at = m_path.rfind('<');
        m_path.erase(at == std::string::npos ? 0 : at);
    }
    return count;
}

bool XMLParser::GoToFirstChild()
{
    m_attributeIndex = -1;
    if (GetNodeKind(m_currentNode) != 1)
        return false;
    const pugi::xml_node child = m_currentNode.first_child();
    if (!child)
        return false;
    m_path += m_tag;
    SetCurrentNode(child);
    return true;
}

bool XMLParser::GoToNextSibling()
{
    m_attributeIndex = -1;
    if (GetNodeKind(m_currentNode) != 1)
        return false;
    const pugi::xml_node sibling = m_currentNode.next_sibling();
    if (!sibling)
        return false;
    SetCurrentNode(sibling);
    return true;
}

bool XMLParser::GoToParent()
{
    m_attributeIndex = -1;
    if (!m_currentNode || m_currentNode == m_currentElement)
        return false;
    const pugi::xml_node parent = m_currentNode.parent();
    if (!parent)
        return false;
    PopPath(1);
    SetCurrentNode(parent);
    return true;
}
