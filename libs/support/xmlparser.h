// A cursor over an XML document, for two uses: building a document element by element and
// saving it, and loading a document and walking it depth first. A reader derives from it and
// overrides OnNode, which the walk calls for every node with the cursor set to that node.
//
// Node kinds follow the DOM numbering the stored files were designed with: 1 element (and every
// other node: comments, the document), 3 text, 4 CDATA section, 7 processing instruction or
// declaration, 0 no node.
//
// Failures are logged through the system error log and leave the document as the completed
// steps made it; nothing throws.
#pragma once

#include <pugixml.hpp>

#include <memory>
#include <string>
#include <vector>

class XMLParser {
public:
    XMLParser();
    virtual ~XMLParser();
    XMLParser(const XMLParser&) = delete;
    XMLParser& operator=(const XMLParser&) = delete;

    // Called for every node of a walk after the cursor has been set to it; non-zero for success.
    virtual int OnNode(pugi::xml_node node);

    // Building.
    // Drops any document and starts an empty one; clears the cursor.
    bool CreateDomDocument();
    // Puts the declaration <?xml DATA?> at the top of the document; false when there is no
    // document or the data is not a valid declaration.
    bool NewDocument(const std::string& declarationData);
    // Appends an element as the last child of the current node (else of the current element; with
    // neither it becomes the root element and the current element) and moves the cursor onto it.
    // 1 when added; 0 without a document, when the parent is not of kind 1 or the name is not a
    // valid XML name.
    int AddElement(const std::string& name);
    // Sets an attribute of the current node (else of the current element, which then becomes the
    // current node); false when that node is not an element or the name is not valid.
    bool SetAttribute(const std::string& name, const std::string& value);
    // Sets the text of the current node (else of the current element): the value of a CDATA
    // section, of every text child, or a new text child of an element that has none.
    bool SetText(const std::string& text);
    // The document as a file holds it, every text as it stands: a CR, and a text of white space
    // only, go as character references, which every reader gives back as they were. With
    // `layout` each top-level node, and each child of an element that holds no text, starts a line
    // of its own, indented by tabs; without it nothing is put between the nodes.
    std::string DocumentText(bool layout) const;
    // Writes the document, laid out, to a temporary file beside the path and renames it over the
    // path, so a failed save leaves the previous file whole. True when the file was written.
    bool Save(const std::string& path);

    // Reading.
    // Loads the file. Note the sense of the result: false when the file was loaded (the root
    // element is then the current element), true when it could not be (logged).
    bool Load(const std::string& path);
    // Walks from the current element; true when every OnNode returned non-zero and the walk was
    // not stopped.
    bool Parse();
    // Ends the walk: no further node is visited and Parse returns false.
    void StopParsing();

    // Cursor queries.
    bool NameIs(const std::string& text) const;
    bool IsTextNode() const;
    // True when the first occurrence of the text in the path ends at the end of the path.
    bool PathEndsWith(const std::string& text) const;
    // Finds an attribute of the current node by exact name and remembers its position.
    bool FindAttribute(const std::string& name);
    // The value of the attribute found last; empty when none was found since the last move.
    std::string GetAttributeValue() const;
    // Removes the last tag from the path count times; returns count.
    int PopPath(int count);

    // Cursor moves; each forgets the found attribute and returns whether it moved.
    bool GoToFirstChild();
    bool GoToNextSibling();
    // Never leaves the subtree the cursor started in (the current element).
    bool GoToParent();

    static int GetNodeKind(pugi::xml_node node);

    // The cursor's state.
    const std::string& GetTag() const { return m_tag; }
    const std::string& GetName() const { return m_name; }
    const std::string& GetValue() const { return m_value; }
    const std::string& GetPath() const { return m_path; }
    const std::vector<std::string>& GetAttributeNames() const { return m_attributeNames; }
    const std::vector<std::string>& GetAttributeValues() const { return m_attributeValues; }
    pugi::xml_node GetCurrentNode() const { return m_currentNode; }
    pugi::xml_node GetCurrentElement() const { return m_currentElement; }

protected:
    void SetCurrentNode(pugi::xml_node node);
    bool ParseNode(pugi::xml_node node);

private:
    void ClearCursorTexts();

    std::unique_ptr<pugi::xml_document> m_document;
    pugi::xml_node m_currentElement;
    pugi::xml_node m_currentNode;
    std::string m_tag;
    std::string m_name;
    std::string m_path;
    std::string m_value;
    std::vector<std::string> m_attributeNames;
    std::vector<std::string> m_attributeValues;
    int m_attributeIndex = -1;
    bool m_continue = false;
};
