/*
 * Turns the kind tag of a model item into a cast and a call on the concrete writer, so that both
 * writers share one switch. The item and the stream pass straight through and nothing is kept
 * between calls; state such as the current section lives in the writer. Form fields take a second
 * step, because one item kind covers several field types. A false result gives the item back to
 * the caller with nothing written.
 */
#pragma once
// The item kinds that the RTF and the Word 2003 XML writers both dispatch, each to the writer's own
// function of the kind's name. A writer calls Write from DoWriteMLItem and handles the other kinds.
#include "Office.ML.h"
#include "WordML.Document.h"
#include "WordML.Fields.h"
#include "WordML.Styles.h"
#include "WordML.Tables.h"

namespace vl {

// A writer makes it a friend: the functions it calls are the writer's own.
template <class TFiler>
struct TWordItemWriter {
  // False for a kind it does not know.
  static bool Write(TFiler& AFiler, TCustomOfficeML& AItem, TStream& AStream) {
    // The casts below are unchecked: FMLType has to match the real class of the item, or the
    // writer would read an object of another class. A new case therefore needs both the right tag
    // and the right class.
    switch (AItem.FMLType) {
      case TOfficeMLType::mltOfficeProperties:
        AFiler.WriteOfficeProperties(static_cast<TWordMLOfficeProperties&>(AItem), AStream);
        break;
      case TOfficeMLType::mltDocumentProperties:
        AFiler.WriteDocumentProperties(static_cast<TWordMLDocumentProperties&>(AItem), AStream);
        break;
      case TOfficeMLType::mltDocument: AFiler.WriteDocument(static_cast<TWordMLDocument&>(AItem), AStream); break;
      case TOfficeMLType::mltBody: AFiler.WriteBody(static_cast<TWordMLBody&>(AItem), AStream); break;
      case TOfficeMLType::mltFonts: AFiler.WriteFonts(static_cast<TOfficeMLFontCollection&>(AItem), AStream); break;
      case TOfficeMLType::mltFont: AFiler.WriteFont(static_cast<TOfficeMLFont&>(AItem), AStream); break;
      case TOfficeMLType::mltStyles: AFiler.WriteStyles(static_cast<TWordMLStyles&>(AItem), AStream); break;
      case TOfficeMLType::mltStyle: AFiler.WriteStyle(static_cast<TWordMLStyle&>(AItem), AStream); break;
      case TOfficeMLType::mltTabs: AFiler.WriteTabList(static_cast<TWordMLTabList&>(AItem), AStream); break;
      case TOfficeMLType::mltTab: AFiler.WriteTab(static_cast<TWordMLTabItem&>(AItem), AStream); break;
      case TOfficeMLType::mltShape: AFiler.WriteShape(static_cast<TWordMLShape&>(AItem), AStream); break;
      case TOfficeMLType::mltSection: AFiler.WriteSection(static_cast<TWordMLSection&>(AItem), AStream); break;
      case TOfficeMLType::mltSectionProperties:
        AFiler.WriteSectionProperties(static_cast<TWordMLSectionProperties&>(AItem), AStream);
        break;
      case TOfficeMLType::mltParagraph: AFiler.WriteParagraph(static_cast<TWordMLParagraph&>(AItem), AStream); break;
      case TOfficeMLType::mltParagraphProperties:
        AFiler.WriteParagraphProperties(static_cast<TWordMLParagraphProperties&>(AItem), AStream);
        break;
      case TOfficeMLType::mltParagraphContent:
        AFiler.WriteParagraphContent(static_cast<TWordMLParagraphContent&>(AItem), AStream);
        break;
      case TOfficeMLType::mltRun: AFiler.WriteRun(static_cast<TWordMLRun&>(AItem), AStream); break;
      case TOfficeMLType::mltRunProperties:
        AFiler.WriteRunProperties(static_cast<TWordMLRunProperties&>(AItem), AStream);
        break;
      case TOfficeMLType::mltRunContent: AFiler.WriteRunContent(static_cast<TWordMLRunContent&>(AItem), AStream); break;
      case TOfficeMLType::mltLists: AFiler.WriteLists(static_cast<TWordMLLists&>(AItem), AStream); break;
      case TOfficeMLType::mltListRef:
        AFiler.WriteListReference(static_cast<TWordMLListReference&>(AItem), AStream);
        break;
      case TOfficeMLType::mltListDef:
        AFiler.WriteListDefinition(static_cast<TWordMLListDefinition&>(AItem), AStream);
        break;
      case TOfficeMLType::mltListDefLevel:
        AFiler.WriteListDefLevel(static_cast<TWordMLListDefLevel&>(AItem), AStream);
        break;
      // Only the string is handed on, so the writer's function can also be called for text that
      // has no node in the model.
      case TOfficeMLType::mltText: AFiler.WriteText(static_cast<TWordMLText&>(AItem).Text, AStream); break;
      case TOfficeMLType::mltAnnotation: AFiler.WriteAnnotation(static_cast<TWordMLAnnotation&>(AItem), AStream); break;
      // A form field goes through the second switch in WriteFormField, since its kind does not yet
      // tell its class.
      case TOfficeMLType::mltFormField: WriteFormField(AFiler, static_cast<TWordMLFormField&>(AItem), AStream); break;
      case TOfficeMLType::mltPositionFrame:
        AFiler.WritePositionFrame(static_cast<TWordMLPositionFrame&>(AItem), AStream);
        break;
      // In the Word 2003 XML writer AFloatAt keeps its default of nullptr here, so a table reached
      // this way follows its own position properties.
      case TOfficeMLType::mltTable: AFiler.WriteTable(static_cast<TWordMLTable&>(AItem), AStream); break;
      case TOfficeMLType::mltTableCell: AFiler.WriteTableCell(static_cast<TWordMLTableCell&>(AItem), AStream); break;
      // Goes on as the base class because the writer's function takes TCustomOfficeML; finding out
      // which properties class it is stays with that function.
      case TOfficeMLType::mltTableProperties: AFiler.WriteCustomTableProperties(AItem, AStream); break;
      // Nothing has been written at this point, so the caller can still handle the item in its own
      // way.
      default: return false;
    }
    // True says that the kind was recognised, not that any output was produced.
    return true;
  }

  // The casts rest on FFieldType in the same way as those in Write rest on FMLType.
  static void WriteFormField(TFiler& AFiler, TWordMLFormField& AField, TStream& AStream) {
    switch (AField.FFieldType) {
      case TWMLFieldType::wmlFieldType_ComplexTextField:
        AFiler.WriteComplexTextField(static_cast<TWordMLComplexTextField&>(AField), AStream);
        break;
      case TWMLFieldType::wmlFieldType_CheckBox:
        AFiler.WriteCheckBoxFormField(static_cast<TWordMLCheckBoxFormField&>(AField), AStream);
        break;
      case TWMLFieldType::wmlFieldType_FieldTag:
        AFiler.WriteFieldTag(static_cast<TWordMLFieldTag&>(AField), AStream);
        break;
      // Another field type writes nothing, and Write still returns true for it, so the caller does
      // not see it as an unknown kind.
      default: break;
    }
  }
};

}  // namespace vl
