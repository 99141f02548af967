#pragma once
// Type 3 fonts: matrix, box, widths and encoding of the font dictionary, and the cache of its glyph
// procedures, each parsed into a command list by the content parser the renderer registers.
#include <functional>
#include <memory>
#include <unordered_map>
#include <vector>

#include "PDF.Font.Base.h"
#include "platform/KV_GraphicTypes.h"

namespace vl {

class TPdfDictFontType3;

// A glyph procedure parsed into commands. The renderer's own class holds the command list.
class TType3GlyphProgram {
 public:
  virtual ~TType3GlyphProgram() = default;
  virtual int32_t GetCommandCount() const = 0;
  // Whether the first command is d1, with its operands.
  virtual bool GetCacheDeviceBox(double& ALowerLefty, double& AUpperRighty) const = 0;
  // The commands the renderer executes.
  virtual TPSObjectList* GetCommands() = 0;
};

using TType3GlyphParserFactory = std::function<std::unique_ptr<TType3GlyphProgram>(TMemoryStream& AData)>;

// Filled by the content parser at start-up.
void RegisterType3GlyphParser(TType3GlyphParserFactory AFactory);
// Through the registered parser; without one, only a leading d0 or d1 is read.
std::unique_ptr<TType3GlyphProgram> ParseType3GlyphProcedure(TMemoryStream& AData);

// Bob Jenkins' lookup hash over the name's characters, seed 0.
uint32_t Type3GlyphNameHash(const UnicodeString& AName);

class TType3Glyph {
 public:
  TType3Glyph(UnicodeString ACharName, TPdfStream* AStream, int32_t AObjectID, int32_t AGenerationID);
  // True when a command list was obtained now.
  bool Initialize();

  const UnicodeString& GetCharName() const { return FCharName; }
  uint32_t GetNameHash() const { return FNameHash; }
  int32_t GetUniCode() const { return FUniCode; }
  void SetUniCode(int32_t Value) { FUniCode = Value; }
  double GetHeight() const { return FHeight; }
  TType3GlyphProgram* GetPostscriptList() const { return FPostscriptParser.get(); }
  TPdfStream* GetStreamObject() const { return FStreamObj; }
  int32_t GetObjectID() const { return FObjectID; }
  int32_t GetGenerationID() const { return FGenerationID; }

 private:
  std::unique_ptr<TType3GlyphProgram> FPostscriptParser;
  bool FParsed = false;
  uint32_t FNameHash;
  int32_t FObjectID, FGenerationID;
  UnicodeString FCharName;
  int32_t FUniCode = -1;
  double FHeight = 0;
  TPdfStream* FStreamObj;
};

class TType3GlyphCache : public IType3Glyphs {
 public:
  void Clear();
  int32_t Count() const { return static_cast<int32_t>(FGlyphList.size()); }
  TType3Glyph* GetGlyph(int32_t Index) const { return FGlyphList.at(static_cast<size_t>(Index)).get(); }
  void Initialize(TPdfDictFontType3& AFont);
  TType3Glyph* Find(const UnicodeString& ACharacterName) const;
  TType3Glyph* GetGlyphByCharcode(int32_t ACharcode);
  int32_t TextWidth(const UnicodeString& AText) const;
  UnicodeString AsString() const;
  void Assign(const TType3GlyphCache& /*ASource*/) {}

  const UnicodeString& GetName() const { return FName; }

  // IType3Glyphs
  TCTM GetFontMatrix() override { return FFontMatrix; }
  TBounds GetBBox() override { return FBBox; }
  double GetMaxGlyphHeight() override { return FMaxGlyphHeight; }
  TPdfDictionary* GetResourceDict() override { return FResourceDict; }
  bool GetResourcesInitialized() override { return FResourcesInitialized; }
  void SetResourcesInitialized(bool Value) override { FResourcesInitialized = Value; }
  bool HasGlyph(int32_t ACharcode) override { return GetGlyphByCharcode(ACharcode) != nullptr; }
  TPSObjectList* GetGlyphProcedure(int32_t ACharcode) override;

 private:
  UnicodeString FName;
  TPdfEncoding* FEncoding = nullptr;
  std::vector<std::unique_ptr<TType3Glyph>> FGlyphList;
  std::unordered_multimap<uint32_t, TType3Glyph*> FGlyphsByNameHash;
  // Each code's glyph (or none) once looked up: the renderer asks twice per shown glyph.
  std::unordered_map<int32_t, TType3Glyph*> FGlyphsByCode;
  TCTM FFontMatrix{1, 0, 0, 1, 0, 0};
  TBounds FBBox;
  double FMaxGlyphHeight = 0;
  TPdfDictionary* FResourceDict = nullptr;
  bool FResourcesInitialized = false;
};

class TPdfDictFontType3 : public TPdfDictBaseFont {
 public:
  TPdfDictFontType3(TPdfObjectManager* APdfObjectManager, std::shared_ptr<IFontManager> APdfFontManager);
  ~TPdfDictFontType3() override;

  // Shows the text through a plain text font.
  void PrepareRenderAsText();
  TType3GlyphCache& GetGlyphCache() { return *FGlyphCache; }
  TPdfDictionary& GetCharProcs() { return *FCharProcs; }

 protected:
  bool DoLoadFont(TPdfDictionary* AFontDict) override;
  bool DoPrepareEncoding() override;

 private:
  std::unique_ptr<TType3GlyphCache> FGlyphCache;
  std::unique_ptr<TPdfDictionary> FCharProcs;
};

}  // namespace vl
