/*
 * Converts caller-ID records to and from the XML form of a saved rowset: a schema that declares
 * the columns, followed by the rows as elements with attributes. Writing builds the document in
 * memory and puts it in place through an AtomicReplacement. Reading first turns the schema into a
 * map from column to attribute name, which RowReader then uses to pick the values out of plain,
 * inserted and updated rows. Elements are matched by namespace and local name, so a file may use
 * other prefixes than the ones written here. The functions returning an optional give a result
 * only when the whole text could be read.
 */
#include "ibpp/caller_id_recordset.h"

#include "support/atomicfile.h"
#include "support/stdstringx.h"
#include "support/syserrx.h"

#include <pugixml.hpp>

#include <unistd.h>

#include <array>
#include <cerrno>
#include <charconv>
#include <cstdint>
#include <fstream>
#include <sstream>

namespace {

constexpr const char* kSchemaNamespace = "uuid:BDC6E3F0-6DA3-11d1-A2A3-00AA00C14882";
constexpr const char* kDataTypeNamespace = "uuid:C2F41010-65B3-11d1-A29F-00AA00C14882";
constexpr const char* kRowsetNamespace = "urn:schemas-microsoft-com:rowset";
// Written as the schema's id and, with a '#' in front, as the namespace of the rows. The reader
// also falls back on it for a schema without an id.
constexpr const char* kRowSchemaId = "RowsetSchema";

// The values index kColumns, Schema::attributes and RowValues, so their order must agree with the
// table below. kRecordId has to stay first, because a file without it is written by starting at
// kAlias. kColumnCount doubles as the answer for an unknown column.
enum Column { kRecordId, kAlias, kType, kId, kChannel, kColumnCount };

// How each column is declared: its name, data type, width and precision (empty when it has
// none).
struct ColumnDeclaration {
    const char* name;
    const char* dataType;
    int maxLength;
    const char* precision;
};

constexpr std::array<ColumnDeclaration, kColumnCount> kColumns = {{
    {"RecordId", "i8", 8, "19"},
    {"Alias", "string", kCallerIdAliasWidth, ""},
    {"Type", "string", kCallerIdTypeWidth, ""},
    {"ID", "string", kCallerIdIdWidth, ""},
    {"Channel", "int", 4, "10"},
}};

// --- Writing.

// The text followed by blanks up to the width in characters; a longer text is kept whole.
std::string Padded(const std::string& text, int width)
{
    std::size_t characters = 0;
    for (const char c : text) {
        // UTF-8 continuation bytes have the form 10xxxxxx and are not counted. "José" has 5 bytes
        // but 4 characters, so at width 16 it gets 12 blanks and ends up 17 bytes long.
        if ((static_cast<unsigned char>(c) & 0xC0) != 0x80)
            ++characters;
    }
    std::string padded = text;
    // The comparison also protects the unsigned subtraction, which would wrap round for a text
    // longer than the width.
    if (characters < static_cast<std::size_t>(width))
        padded.append(static_cast<std::size_t>(width) - characters, ' ');
    return padded;
}

// The number is the column's position in this file, counted from 1, and not its enum value.
void DeclareColumn(pugi::xml_node elementType, Column column, int number)
{
    const ColumnDeclaration& declared = kColumns[column];
    pugi::xml_node attributeType = elementType.append_child("s:AttributeType");
    attributeType.append_attribute("name") = declared.name;
    attributeType.append_attribute("rs:number") = number;
    attributeType.append_attribute("rs:write") = "true";
    pugi::xml_node dataType = attributeType.append_child("s:datatype");
    dataType.append_attribute("dt:type") = declared.dataType;
    dataType.append_attribute("dt:maxLength") = declared.maxLength;
    if (*declared.precision)
        dataType.append_attribute("rs:precision") = declared.precision;
    dataType.append_attribute("rs:fixedlength") = "true";
    dataType.append_attribute("rs:maybenull") = "false";
}

void AppendRow(pugi::xml_node data, const CallerIDRecord& record, Column first)
{
    pugi::xml_node row = data.append_child("z:row");
    // Must follow the same choice as the schema: when the columns start at kAlias, RecordId is not
    // declared, and the rows must not carry it either.
    if (first == kRecordId)
        row.append_attribute("RecordId") = std::to_string(record.recordId).c_str();
    // The text columns are declared as fixed length, hence the padding; RecordOf takes trailing
    // blanks off again when reading.
    row.append_attribute("Alias") = Padded(record.alias, kCallerIdAliasWidth).c_str();
    row.append_attribute("Type") = Padded(record.type, kCallerIdTypeWidth).c_str();
    row.append_attribute("ID") = Padded(record.id, kCallerIdIdWidth).c_str();
    // The column holds what a 16-bit channel number holds.
    row.append_attribute("Channel") = static_cast<int>(static_cast<std::int16_t>(record.channel));
}

// Loops because write may take only part of the text; what it took is cut off the front and the
// rest is offered again.
bool WriteAll(int fd, std::string_view text)
{
    while (!text.empty()) {
        const ssize_t written = ::write(fd, text.data(), text.size());
        // Interrupted by a signal before anything was written: the same bytes are tried again.
        if (written < 0 && errno == EINTR)
            continue;
        // A write that takes nothing counts as a failure too, otherwise the loop could go on
        // without end.
        if (written <= 0)
            return false;
        text.remove_prefix(static_cast<std::size_t>(written));
    }
    return true;
}

// --- Reading.

// The namespace a qualified name stands for on the node: the declaration of its prefix nearest
// to the node. An unprefixed attribute has none; an unprefixed element has the default one.
// Empty when the prefix is not declared.
std::string_view NamespaceOf(pugi::xml_node node, std::string_view name, bool attribute)
{
    const std::size_t colon = name.find(':');
    // In XML the default namespace applies to elements only, not to attributes.
    if (colon == std::string_view::npos && attribute)
        return {};
    // For "rs:data" the declaration looked for is "xmlns:rs", for a plain "data" it is "xmlns".
    const std::string declaration =
        colon == std::string_view::npos ? std::string("xmlns") : "xmlns:" + std::string(name.substr(0, colon));
    // Climbs from the node itself to the top of the document, so an inner declaration hides an
    // outer one of the same prefix. The view returned points into the document and is valid only
    // as long as that is.
    for (pugi::xml_node scope = node; scope; scope = scope.parent()) {
        if (pugi::xml_attribute declared = scope.attribute(declaration.c_str()))
            return declared.value();
    }
    return {};
}

std::string_view LocalName(std::string_view name)
{
    const std::size_t colon = name.find(':');
    return colon == std::string_view::npos ? name : name.substr(colon + 1);
}

bool Is(pugi::xml_node node, std::string_view space, std::string_view local)
{
    // pugixml does not resolve namespaces: node.name() still holds the prefix as written, so both
    // parts are compared here.
    return node.type() == pugi::node_element && LocalName(node.name()) == local &&
           NamespaceOf(node, node.name(), false) == space;
}

// Gives the first match, or a null node. A null parent has no children and gives a null node as
// well, so lookups can be chained and checked once at the end.
pugi::xml_node Child(pugi::xml_node parent, std::string_view space, std::string_view local)
{
    for (pugi::xml_node child : parent.children()) {
        if (Is(child, space, local))
            return child;
    }
    return {};
}

// The attribute of the namespace and local name; an empty namespace asks for an unprefixed one.
pugi::xml_attribute Attribute(pugi::xml_node node, std::string_view space, std::string_view local)
{
    for (pugi::xml_attribute attribute : node.attributes()) {
        const std::string_view name = attribute.name();
        if (LocalName(name) == local && NamespaceOf(node, name, true) == space)
            return attribute;
    }
    return {};
}

// Which column a declared name is, in any case; kColumnCount for a column we do not use.
Column ColumnNamed(std::string_view name)
{
    const std::string lower = to_lower(name);
    for (int column = 0; column < kColumnCount; ++column) {
        if (lower == to_lower(kColumns[column].name))
            return static_cast<Column>(column);
    }
    return kColumnCount;
}

bool ParseInteger(std::string_view text, std::int64_t& value)
{
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t'))
        text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t'))
        text.remove_suffix(1);
    // from_chars skips no blanks, hence the trimming above. It must also use up the whole text: "
    // 12 " gives 12, while "12x", "+5", an empty text and a number beyond 64 bits fail. The value
    // counts only when the result is true, as "12x" has already stored 12.
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    return !text.empty() && error == std::errc() && end == text.data() + text.size();
}

// The columns of the schema: for each the attribute name its values have in the rows.
struct Schema {
    // The '#' followed by the schema's id, which is what the prefix of the row elements has to
    // stand for.
    std::string rowNamespace;
    std::string rowName;
    // An empty entry means that the schema does not declare the column.
    std::array<std::string, kColumnCount> attributes;
    // The declared width of the ID column, 0 when there is none that can be used.
    int idWidth = 0;
};

int DeclaredWidth(pugi::xml_node attributeType)
{
    pugi::xml_attribute width = Attribute(Child(attributeType, kSchemaNamespace, "datatype"), kDataTypeNamespace, "maxLength");
    // The width may stand on the datatype child or directly on the AttributeType; the child is
    // asked first.
    if (!width)
        width = Attribute(attributeType, kDataTypeNamespace, "maxLength");
    std::int64_t value = 0;
    // A missing, unreadable, zero, negative or too large width comes out as 0.
    return width && ParseInteger(width.value(), value) && value > 0 && value <= INT32_MAX ? static_cast<int>(value) : 0;
}

std::optional<Schema> ReadSchema(pugi::xml_node root)
{
    const pugi::xml_node schemaNode = Child(root, kSchemaNamespace, "Schema");
    const pugi::xml_node elementType = Child(schemaNode, kSchemaNamespace, "ElementType");
    const pugi::xml_attribute rowName = elementType.attribute("name");
    // This one check also covers a missing root, Schema or ElementType, since each of those
    // lookups passes a null node on to the next.
    if (!rowName || !*rowName.value())
        return std::nullopt;
    Schema schema;
    const pugi::xml_attribute id = schemaNode.attribute("id");
    const std::string_view schemaId = id ? id.value() : kRowSchemaId;
    schema.rowNamespace.reserve(1 + schemaId.size());
    schema.rowNamespace.append(1, '#').append(schemaId);
    schema.rowName = rowName.value();
    for (pugi::xml_node attributeType : elementType.children()) {
        if (!Is(attributeType, kSchemaNamespace, "AttributeType"))
            continue;
        const pugi::xml_attribute name = attributeType.attribute("name");
        const pugi::xml_attribute shownName = Attribute(attributeType, kRowsetNamespace, "name");
        // The attribute name used in the rows can differ from the column's real name, which then
        // stands in rs:name. With name="c1" and rs:name="Alias", the column is recognised as Alias
        // and its values are read from the attribute c1.
        const Column column = ColumnNamed(shownName ? shownName.value() : name.value());
        // Columns not used here are passed over, and of two declarations for the same column the
        // first one holds.
        if (column == kColumnCount || !name || !schema.attributes[column].empty())
            continue;
        schema.attributes[column] = name.value();
        if (column == kId)
            schema.idWidth = DeclaredWidth(attributeType);
    }
    // RecordId is missing from this list because it is optional; a schema lacking one of the
    // others is refused as a whole.
    for (const Column needed : {kAlias, kType, kId, kChannel}) {
        if (schema.attributes[needed].empty())
            return std::nullopt;
    }
    return schema;
}

// A row's values by column, as its attributes give them; missing ones are absent.
using RowValues = std::array<std::optional<std::string>, kColumnCount>;

// Overwrites only the columns the row carries and leaves the others as they were. AddUpdate relies
// on this to put a partial row over the original one.
void LayOver(RowValues& values, const Schema& schema, pugi::xml_node row)
{
    for (int column = 0; column < kColumnCount; ++column) {
        if (schema.attributes[column].empty())
            continue;
        if (pugi::xml_attribute value = Attribute(row, {}, schema.attributes[column]))
            values[column] = value.value();
    }
}

std::optional<CallerIDRecord> RecordOf(const RowValues& values, const Schema& schema)
{
    CallerIDRecord record;
    std::int64_t number = 0;
    // A declared RecordId must be present and readable in the row. If the schema has none, the
    // record keeps its default of 0.
    if (!schema.attributes[kRecordId].empty()) {
        if (!values[kRecordId] || !ParseInteger(*values[kRecordId], number))
            return std::nullopt;
        record.recordId = number;
    }
    // The channel is required, whereas a missing text column below simply becomes an empty text.
    if (!values[kChannel] || !ParseInteger(*values[kChannel], number))
        return std::nullopt;
    // Keeps the low 16 bits and reads them as signed, so -1 and 65535 both give -1, and 40000
    // gives -25536.
    record.channel = static_cast<std::int16_t>(static_cast<std::uint16_t>(number & 0xFFFF));
    record.alias = trim_right(values[kAlias].value_or(""));
    record.type = trim_right(values[kType].value_or(""));
    record.id = trim_right(values[kId].value_or(""));
    return record;
}

class RowReader {
public:
    explicit RowReader(const Schema& schema) : m_schema(schema) {}

    bool IsRow(pugi::xml_node node) const { return Is(node, m_schema.rowNamespace, m_schema.rowName); }

    // Appends the record of the row (over the values of `under`); false when a number is bad.
    bool Add(pugi::xml_node row, std::vector<CallerIDRecord>& rows, const RowValues& under = {}) const
    {
        // A copy, since several rows of one update may be laid over the same original values.
        RowValues values = under;
        LayOver(values, m_schema, row);
        std::optional<CallerIDRecord> record = RecordOf(values, m_schema);
        if (!record)
            return false;
        rows.push_back(std::move(*record));
        return true;
    }

    // An update: its row over the original one; an update without a row of its own keeps the
    // original.
    bool AddUpdate(pugi::xml_node update, std::vector<CallerIDRecord>& rows) const
    {
        RowValues original;
        // Only the first row inside rs:original is used. Without such an element the loop does not
        // run and the values stay absent.
        for (pugi::xml_node row : Child(update, kRowsetNamespace, "original").children()) {
            if (IsRow(row)) {
                LayOver(original, m_schema, row);
                break;
            }
        }
        bool changed = false;
        for (pugi::xml_node row : update.children()) {
            // This also skips the rs:original element itself, which is a child of the update but
            // not a row.
            if (!IsRow(row))
                continue;
            changed = true;
            // A bad row ends the update at once; records appended before it stay in the list.
            if (!Add(row, rows, original))
                return false;
        }
        if (changed)
            return true;
        // Reached only when the update has no row of its own. If there was no original row either,
        // the channel is missing and the update counts as bad.
        std::optional<CallerIDRecord> record = RecordOf(original, m_schema);
        if (record)
            rows.push_back(std::move(*record));
        return record.has_value();
    }

private:
    // Held by reference, so the schema must outlive the reader.
    const Schema& m_schema;
};

}  // namespace

std::string FormatCallerIdRecordset(const std::vector<CallerIDRecord>& rows, CallerIdColumns columns)
{
    const Column first = columns == CallerIdColumns::withRecordId ? kRecordId : kAlias;
    pugi::xml_document document;
    pugi::xml_node root = document.append_child("xml");
    root.append_attribute("xmlns:s") = kSchemaNamespace;
    root.append_attribute("xmlns:dt") = kDataTypeNamespace;
    root.append_attribute("xmlns:rs") = kRowsetNamespace;
    // Has to match the id given to the schema below, because the reader builds the row namespace
    // from that id.
    root.append_attribute("xmlns:z") = (std::string("#") + kRowSchemaId).c_str();
    pugi::xml_node schema = root.append_child("s:Schema");
    schema.append_attribute("id") = kRowSchemaId;
    pugi::xml_node elementType = schema.append_child("s:ElementType");
    elementType.append_attribute("name") = "row";
    elementType.append_attribute("content") = "eltOnly";
    elementType.append_attribute("rs:updatable") = "true";
    // Numbers start at 1 whichever column is first: Alias is number 2 with RecordId and number 1
    // without it.
    for (int column = first; column < kColumnCount; ++column)
        DeclareColumn(elementType, static_cast<Column>(column), column - first + 1);
    elementType.append_child("s:extends").append_attribute("type") = "rs:rowbase";
    pugi::xml_node data = root.append_child("rs:data");
    for (const CallerIDRecord& record : rows)
        AppendRow(data, record, first);
    std::ostringstream text;
    document.save(text, "\t", pugi::format_indent | pugi::format_no_declaration | pugi::format_attribute_single_quote);
    return text.str();
}

bool WriteCallerIdRecordset(const std::string& path, const std::vector<CallerIDRecord>& rows, CallerIdColumns columns)
{
    AtomicReplacement replacement(path, AtomicReplacement::ReadOnlyTarget::refuse);
    if (!replacement.IsReady())
        return false;
    if (!WriteAll(replacement.Descriptor(), FormatCallerIdRecordset(rows, columns))) {
        SYSERR_PRINT(4, "Writing the caller ID file [%s] failed: %s", path.c_str(), std::strerror(errno));
        return false;
    }
    // Reached only after the whole text has been written; the earlier returns leave without a
    // commit.
    return replacement.Commit();
}

// On badRow the recordset keeps the rows read before the bad one, together with hasRecordId and
// idWidth. On notRecordset it is empty.
CallerIdRowsRead ParseCallerIdRows(std::string_view text, CallerIdRecordset& recordset)
{
    recordset = CallerIdRecordset{};
    pugi::xml_document document;
    if (!document.load_buffer(text.data(), text.size()))
        return CallerIdRowsRead::notRecordset;
    const pugi::xml_node root = document.document_element();
    const std::optional<Schema> schema = ReadSchema(root);
    const pugi::xml_node data = Child(root, kRowsetNamespace, "data");
    // Both parts are needed, but an rs:data element without rows is a valid, empty recordset.
    if (!schema || !data)
        return CallerIdRowsRead::notRecordset;
    recordset.hasRecordId = !schema->attributes[kRecordId].empty();
    recordset.idWidth = schema->idWidth;
    const RowReader reader(*schema);
    // Rows are appended in document order, with inserted and updated ones in the place where they
    // stand. Elements of other kinds are skipped and do not count as errors.
    for (pugi::xml_node node : data.children()) {
        bool read = true;
        if (reader.IsRow(node)) {
            read = reader.Add(node, recordset.rows);
        } else if (Is(node, kRowsetNamespace, "insert")) {
            for (pugi::xml_node row : node.children()) {
                // Testing read first stops at the first bad row; otherwise a good row after it
                // would overwrite the failure.
                if (read && reader.IsRow(row))
                    read = reader.Add(row, recordset.rows);
            }
        } else if (Is(node, kRowsetNamespace, "update")) {
            read = reader.AddUpdate(node, recordset.rows);
        }
        if (!read)
            return CallerIdRowsRead::badRow;
    }
    return CallerIdRowsRead::all;
}

CallerIdRowsRead ReadCallerIdRows(const std::string& path, CallerIdRecordset& recordset)
{
    // Cleared here as well, so that a file that cannot be opened leaves no rows from an earlier
    // call.
    recordset = CallerIdRecordset{};
    std::ifstream file(path, std::ios::binary);
    if (!file)
        return CallerIdRowsRead::notRecordset;
    std::ostringstream text;
    text << file.rdbuf();
    if (file.bad())
        return CallerIdRowsRead::notRecordset;
    // An empty file ends up here with an empty text, which pugixml refuses for want of a root
    // element, so the answer is notRecordset.
    return ParseCallerIdRows(text.str(), recordset);
}

std::optional<CallerIdRecordset> ParseCallerIdRecordset(std::string_view text)
{
    CallerIdRecordset recordset;
    // Unlike ParseCallerIdRows, this drops the rows before a bad one, and the caller cannot tell a
    // bad row from a text that is no recordset.
    if (ParseCallerIdRows(text, recordset) != CallerIdRowsRead::all)
        return std::nullopt;
    return recordset;
}

std::optional<CallerIdRecordset> ReadCallerIdRecordset(const std::string& path)
{
    CallerIdRecordset recordset;
    // A file that cannot be opened gives the same empty result as one with a bad row;
    // ReadCallerIdRows tells the two apart.
    if (ReadCallerIdRows(path, recordset) != CallerIdRowsRead::all)
        return std::nullopt;
    return recordset;
}
