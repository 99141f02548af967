/*
 * Builds the OBJECTS section as one string of groups in which the objects refer to each other by
 * handle. The main dictionary names the other dictionaries, these name their entries, and each
 * entry prints its dictionary's handle back. The fixed objects are members initialized in three
 * batches, by DoInitialize, AddDefaultItems and UpdateDictionaryVariables, while the image objects
 * exist from the first AddImage until Clear. DoGetAsString reads the current state, so sizes, file
 * names and soft pointers have to be set before it runs.
 */
#include "Dxf.ObjectsSection.h"

#include "platform/KV_Strings.h"

namespace vl {

namespace {

// Bare digits without a group code, because the same handle is printed under 5 as an object's own,
// under 330 as an owner and under 340 or 350 as a reference.
UnicodeString Hex(const TDxfCustomObject& AObject) { return DxfHex(AObject.GetHandle()); }

// The file name without folder and extension.
UnicodeString BaseName(const UnicodeString& APath) {
  // Both separators count, and the folder goes first so that a dot in a folder name is not taken
  // for the extension: "/out/v1.2/Plan" gives "Plan".
  const size_t slash = APath.find_last_of(u"/\\");
  UnicodeString name = slash == UnicodeString::npos ? APath : APath.substr(slash + 1);
  // The last dot decides: "a.b.png" gives "a.b".
  const size_t dot = name.rfind(u'.');
  return dot == UnicodeString::npos ? name : name.substr(0, dot);
}

}  // namespace

// The soft pointer is the image dictionary's handle stored by AddImage, so the definition points
// back to the dictionary that lists it. Width and height are whole numbers turned into reals by
// appending ".0", 640 to "640.0", without the millimetre conversion.
UnicodeString TDxfImageDefObj::AsString() const {
  return DxfGroup(0, u"IMAGEDEF") + HexHandle() + HexSoftPointer() + DxfGroup(100, u"AcDbRasterImageDef") +
         DxfGroup(90, u"0") + DxfGroup(1, FFilename) + DxfGroup(10, IntToStr(FWidth) + u".0") +
         DxfGroup(20, IntToStr(FHeight) + u".0") + DxfGroup(11, u"1.0") + DxfGroup(21, u"1.0") +
         DxfGroup(280, u"1") + DxfGroup(281, u"2");
}

// C++ constructs members in the order the class declares them, whatever the order here, so the two
// lists are kept alike. The image list and both image dictionary pointers start empty.
TDXFObjectsSection::TDXFObjectsSection(IDxfHandleOwner* AOwner, TDxfSpecification ARelease)
    : TDxfCustomSection(AOwner, ARelease),
      FMainDict(AOwner, ARelease),
      FGroupDict(AOwner, ARelease),
      FPlotStyleNameDict(AOwner, ARelease),
      FPlotStyleNameEntry(AOwner, ARelease),
      FMLineStyleDict(AOwner, ARelease),
      FMLineStyleEntry(AOwner, ARelease),
      FPlotSettingsDict(AOwner, ARelease),
      FLayoutDict(AOwner, ARelease),
      FModelLayoutEntry(AOwner, ARelease),
      FPaperLayoutEntry(AOwner, ARelease),
      FPaper0LayoutEntry(AOwner, ARelease),
      FDictionaryVarDict(AOwner, ARelease),
      FDimAssocDictVar(AOwner, ARelease),
      FHideTextDictVar(AOwner, ARelease) {}

// First batch. The images of an earlier drawing are dropped before the root, group and plot style
// objects are initialized.
void TDXFObjectsSection::DoInitialize() {
  Clear();
  for (TDxfCustomObject* object : {&FMainDict, &FGroupDict, &FPlotStyleNameDict, &FPlotStyleNameEntry})
    object->Initialize();
}

// Second batch, run through the section interface: multiline style, plot settings and layouts.
void TDXFObjectsSection::AddDefaultItems() {
  for (TDxfCustomObject* object : {&FMLineStyleDict, &FMLineStyleEntry, &FPlotSettingsDict, &FLayoutDict})
    object->Initialize();
  // The layouts need a loop of their own, since a braced list in a range loop must hold pointers
  // of one type.
  for (TDxfLayoutObj* layout : {&FModelLayoutEntry, &FPaperLayoutEntry, &FPaper0LayoutEntry}) layout->Initialize();
}

// Destroys the definitions with their reactors, which ends the references AddImage returned. The
// dictionary pointers must go too: DoGetAsString prints image dictionaries whenever they are set,
// and the empty list makes the next AddImage create new ones.
void TDXFObjectsSection::Clear() {
  FImageDefObjList.clear();
  FImageDict.reset();
  FImageDictVar.reset();
}

// Right and Bottom serve as width and height, which presumes a page rectangle starting at 0,0. The
// values stay in points here; Layout converts them, 595 to 209.9 mm.
void TDXFObjectsSection::SetLayoutSize(const TPdfRect& APageDim) {
  for (TDxfLayoutObj* layout : {&FModelLayoutEntry, &FPaperLayoutEntry, &FPaper0LayoutEntry}) {
    layout->FSizeX = APageDim.Right;
    layout->FSizeY = APageDim.Bottom;
  }
}

// Third batch: the variable dictionary and its two variables.
void TDXFObjectsSection::UpdateDictionaryVariables() {
  for (TDxfCustomObject* object : {&FDictionaryVarDict, &FDimAssocDictVar, &FHideTextDictVar}) object->Initialize();
}

// The caller fills in file name, size and the reactor's soft pointer through the returned
// reference. It stays valid while more images are added, because the list holds pointers and
// growing it does not move the objects.
TDxfImageDefObj& TDXFObjectsSection::AddImage() {
  // An empty list means first image: a drawing without images gets no image dictionary and no
  // entry for one.
  if (FImageDefObjList.empty()) {
    FImageDict = std::make_unique<TDxfCustomObject>(GetOwner(), GetRelease());
    FImageDictVar = std::make_unique<TDxfCustomObject>(GetOwner(), GetRelease());
  }
  auto definition = std::make_unique<TDxfImageDefObj>(GetOwner(), GetRelease());
  definition->SetSoftPointerID(FImageDict ? FImageDict->GetHandle() : 0);
  FImageDefObjList.push_back(std::move(definition));
  return *FImageDefObjList.back();
}

// Nothing closes the entry list, so a caller may append further pairs of 3 (name) and 350 (handle)
// to the returned text, as ImageDictionary does.
UnicodeString TDXFObjectsSection::Dictionary(const TDxfCustomObject& ADict, int32_t AOwnerHandle,
                                             std::initializer_list<std::pair<UnicodeString, int32_t>> AEntries) const {
  UnicodeString text = DxfGroup(0, u"DICTIONARY") + DxfGroup(5, Hex(ADict)) + DxfGroup(330, DxfHex(AOwnerHandle)) +
                       DxfGroup(100, u"AcDbDictionary") + DxfGroup(281, u"1");
  for (const auto& entry : AEntries) text += DxfGroup(3, entry.first) + DxfGroup(350, DxfHex(entry.second));
  return text;
}

// The root of the section: its owner is the literal handle 0, and the other dictionaries print its
// handle as theirs.
UnicodeString TDXFObjectsSection::MainDictionary() const {
  UnicodeString text = DxfGroup(0, u"DICTIONARY") + DxfGroup(5, Hex(FMainDict)) + DxfGroup(330, u"0") +
                       DxfGroup(100, u"AcDbDictionary") + DxfGroup(281, u"1") + DxfGroup(3, u"ACAD_GROUP") +
                       DxfGroup(350, Hex(FGroupDict));
  // Inserted at this point, the image entries keep the names in alphabetical order, between
  // ACAD_GROUP and ACAD_LAYOUT.
  if (FImageDict && FImageDictVar)
    text += DxfGroup(3, u"ACAD_IMAGE_DICT") + DxfGroup(350, Hex(*FImageDict)) + DxfGroup(3, u"ACAD_IMAGE_VARS") +
            DxfGroup(350, Hex(*FImageDictVar));
  return text + DxfGroup(3, u"ACAD_LAYOUT") + DxfGroup(350, Hex(FLayoutDict)) + DxfGroup(3, u"ACAD_MLINESTYLE") +
         DxfGroup(350, Hex(FMLineStyleDict)) + DxfGroup(3, u"ACAD_PLOTSETTINGS") +
         DxfGroup(350, Hex(FPlotSettingsDict)) + DxfGroup(3, u"ACAD_PLOTSTYLENAME") +
         DxfGroup(350, Hex(FPlotStyleNameDict)) + DxfGroup(3, u"AcDbVariableDictionary") +
         DxfGroup(350, Hex(FDictionaryVarDict));
}

// Dereferences FImageDict, so it may be called only once an image exists. The keys are the bare
// file names and are not compared, so definitions need different ones.
UnicodeString TDXFObjectsSection::ImageDictionary() const {
  UnicodeString text = Dictionary(*FImageDict, FMainDict.GetHandle(), {});
  for (const auto& definition : FImageDefObjList)
    text += DxfGroup(3, BaseName(definition->FFilename)) + DxfGroup(350, Hex(*definition));
  return text;
}

// AKind: 0 the paper layout, 1 the second paper layout, 2 the model layout.
UnicodeString TDXFObjectsSection::Layout(const TDxfLayoutObj& ALayout, int AKind) const {
  // Each table is indexed by AKind, which must be 0, 1 or 2; nothing checks it.
  static constexpr const char16_t* kFlags[] = {u"688", u"688", u"1712"};
  static constexpr const char16_t* kPlotType[] = {u"5", u"5", u"0"};
  static constexpr const char16_t* kScale[] = {u"16", u"16", u"0"};
  static constexpr const char16_t* kNames[] = {u"Layout1", u"Layout2", u"Model"};
  static constexpr const char16_t* kTab[] = {u"1", u"2", u"0"};
  // For kind 0 the minimum lies above the maximum, which describes an extent that holds nothing
  // yet.
  const char16_t* minimum = AKind == 0 ? u"100000000000000000000.0" : u"0.0";
  const char16_t* maximum = AKind == 0 ? u"-100000000000000000000.0" : u"0.0";
  UnicodeString text = DxfGroup(0, u"LAYOUT") + DxfGroup(5, Hex(ALayout)) + DxfGroup(330, Hex(FLayoutDict)) +
                       DxfGroup(100, u"AcDbPlotSettings") + DxfGroup(1, u"") +
                       DxfGroup(2, u"C:\\Program Files\\AutoCAD 2002\\plotters\\DWF ePlot (optimized for plotting).pc3") +
                       DxfGroup(4, u"") + DxfGroup(6, u"");
  for (int code = 40; code <= 49; ++code) text += DxfGroup(code, u"0.0");
  // The order matters: codes 1 and 70 occur both before and after the AcDbLayout marker and belong
  // to the subclass they follow. The closing 330 is the layout's soft pointer, apart from the 330
  // at the top that names the layout dictionary.
  text += DxfGroup(140, u"0.0") + DxfGroup(141, u"0.0") + DxfGroup(142, u"1.0") + DxfGroup(143, u"1.0") +
          DxfGroup(70, kFlags[AKind]) + DxfGroup(72, u"0") + DxfGroup(73, u"0") + DxfGroup(74, kPlotType[AKind]) +
          DxfGroup(7, u"") + DxfGroup(75, kScale[AKind]) + DxfGroup(147, u"1.0") + DxfGroup(148, u"0.0") +
          DxfGroup(149, u"0.0") + DxfGroup(100, u"AcDbLayout") + DxfGroup(1, kNames[AKind]) + DxfGroup(70, u"1") +
          DxfGroup(71, kTab[AKind]) + DxfGroup(10, u"0.0") + DxfGroup(20, u"0.0") +
          DxfGroup(11, AsDxfDouble(true, ALayout.FSizeX)) + DxfGroup(21, AsDxfDouble(true, ALayout.FSizeY)) +
          DxfGroup(12, u"0.0") + DxfGroup(22, u"0.0") + DxfGroup(32, u"0.0") + DxfGroup(14, minimum) +
          DxfGroup(24, minimum) + DxfGroup(34, minimum) + DxfGroup(15, maximum) + DxfGroup(25, maximum) +
          DxfGroup(35, maximum) + DxfGroup(146, u"0.0") + DxfGroup(13, u"0.0") + DxfGroup(23, u"0.0") +
          DxfGroup(33, u"0.0") + DxfGroup(16, u"1.0") + DxfGroup(26, u"0.0") + DxfGroup(36, u"0.0") +
          DxfGroup(17, u"0.0") + DxfGroup(27, u"1.0") + DxfGroup(37, u"0.0") + DxfGroup(76, u"0") +
          ALayout.HexSoftPointer();
  return text;
}

UnicodeString TDXFObjectsSection::DictionaryVar(const TDxfCustomObject& AVar, std::u16string_view AValue) const {
  return DxfGroup(0, u"DICTIONARYVAR") + DxfGroup(5, Hex(AVar)) + DxfGroup(330, Hex(FDictionaryVarDict)) +
         DxfGroup(100, u"DictionaryVariables") + DxfGroup(280, u"0") + DxfGroup(1, AValue);
}

// Every handle named in a dictionary here is also printed as an object further down or up, so a
// new entry needs both parts.
UnicodeString TDXFObjectsSection::DoGetAsString() {
  const int32_t main = FMainDict.GetHandle();
  UnicodeString text = DxfGroup(2, u"OBJECTS") + MainDictionary();
  for (const auto& definition : FImageDefObjList) {
    const TDxfCustomObject& reactor = definition->GetReactorDict();
    // The reactor's soft pointer appears twice, as its owner and again as the last group of the
    // subclass.
    text += DxfGroup(0, u"IMAGEDEF_REACTOR") + reactor.HexHandle() + reactor.HexSoftPointer() +
            DxfGroup(100, u"AcDbRasterImageDefReactor") + DxfGroup(90, u"2") + reactor.HexSoftPointer();
  }
  text += Dictionary(FGroupDict, main, {});
  // The same pointers decide about the entries in MainDictionary, so names and objects appear
  // together.
  if (FImageDict) text += ImageDictionary();
  if (FImageDictVar)
    text += DxfGroup(0, u"RASTERVARIABLES") + DxfGroup(5, Hex(*FImageDictVar)) + DxfGroup(330, DxfHex(main)) +
            DxfGroup(100, u"AcDbRasterVariables") + DxfGroup(90, u"0") + DxfGroup(70, u"0") + DxfGroup(71, u"1") +
            DxfGroup(72, u"1");
  text += Dictionary(FLayoutDict, main,
                     {{u"Layout1", FPaperLayoutEntry.GetHandle()},
                      {u"Layout2", FPaper0LayoutEntry.GetHandle()},
                      {u"Model", FModelLayoutEntry.GetHandle()}});
  text += Dictionary(FMLineStyleDict, main, {{u"Standard", FMLineStyleEntry.GetHandle()}});
  text += Dictionary(FPlotSettingsDict, main, {});
  // Names the plot style entry twice, as "Normal" and under 340 as the default; the placeholder
  // printed below carries that handle.
  text += DxfGroup(0, u"ACDBDICTIONARYWDFLT") + DxfGroup(5, Hex(FPlotStyleNameDict)) + DxfGroup(330, DxfHex(main)) +
          DxfGroup(100, u"AcDbDictionary") + DxfGroup(281, u"1") + DxfGroup(3, u"Normal") +
          DxfGroup(350, Hex(FPlotStyleNameEntry)) + DxfGroup(100, u"AcDbDictionaryWithDefault") +
          DxfGroup(340, Hex(FPlotStyleNameEntry));
  text += Dictionary(FDictionaryVarDict, main,
                     {{u"DIMASSOC", FDimAssocDictVar.GetHandle()}, {u"HIDETEXT", FHideTextDictVar.GetHandle()}});
  for (const auto& definition : FImageDefObjList) text += definition->AsString();
  // The kinds must match the names given in the layout dictionary above: 0 Layout1, 1 Layout2, 2
  // Model.
  text += Layout(FPaperLayoutEntry, 0) + Layout(FPaper0LayoutEntry, 1) + Layout(FModelLayoutEntry, 2);
  text += DxfGroup(0, u"MLINESTYLE") + DxfGroup(5, Hex(FMLineStyleEntry)) + DxfGroup(330, Hex(FMLineStyleDict)) +
          DxfGroup(100, u"AcDbMlineStyle") + DxfGroup(2, u"STANDARD") + DxfGroup(70, u"0") + DxfGroup(3, u"") +
          DxfGroup(62, u"256") + DxfGroup(51, u"90.0") + DxfGroup(52, u"90.0") + DxfGroup(71, u"2") +
          DxfGroup(49, u"0.5") + DxfGroup(62, u"256") + DxfGroup(6, u"ByLayer") + DxfGroup(49, u"-0.5") +
          DxfGroup(62, u"256") + DxfGroup(6, u"ByLayer");
  text += DxfGroup(0, u"ACDBPLACEHOLDER") + DxfGroup(5, Hex(FPlotStyleNameEntry)) +
          DxfGroup(330, Hex(FPlotStyleNameDict));
  return text + DictionaryVar(FHideTextDictVar, u"2") + DictionaryVar(FDimAssocDictVar, u"1");
}

}  // namespace vl
