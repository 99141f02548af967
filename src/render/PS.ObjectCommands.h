#pragma once
// The command objects of "Do", the marked-content operators, the compatibility operators, "PS"
// and the Type 3 glyph metrics, and the escapes of PDF names.
#include <memory>

#include "render/PS.OperatorCommands.h"

namespace vl {

class TPdfBaseObject;
class TPdfObjectManager;

// "#" and two hexadecimal digits become the character of that code.
RawByteString DecodeName(std::string_view AText);
// Escapes what would end or change the name when it is read again; the leading "/" stays.
RawByteString EncodeName(std::string_view AText);

class TPSInvokeXObject : public TPSObjectWrapper {
 public:
  TPSInvokeXObject() : TPSObjectWrapper(TPostScriptCommand::psInvokeXObject) {}
  void ReadFromStack(TPSStack& AStack) override { FXObject = DecodeName(PsTrim(AStack.Pop())); }
  // The name with its slash, escapes resolved.
  const RawByteString& GetXObject() const { return FXObject; }
  void SetXObject(const RawByteString& Value) { FXObject = Value; }

 protected:
  RawByteString DoGetAsString() const override { return EncodeName(FXObject) + " Do"; }

 private:
  RawByteString FXObject;
};

// "BMC" and "MP": a tag alone, kept without its slash.
class TPSTagCommand : public TPSObjectWrapper {
 public:
  using TPSObjectWrapper::TPSObjectWrapper;
  void ReadFromStack(TPSStack& AStack) override;
  const RawByteString& GetTagName() const { return FTagName; }

 protected:
  RawByteString DoGetAsString() const override { return "/" + FTagName + " " + PsOperatorText(GetPostScriptType()); }

 private:
  RawByteString FTagName;
};

class TPSMarkedContentBegin : public TPSTagCommand {
 public:
  TPSMarkedContentBegin() : TPSTagCommand(TPostScriptCommand::psMarkedContentBegin) {}
};

class TPSMarkedContentPoint : public TPSTagCommand {
 public:
  TPSMarkedContentPoint() : TPSTagCommand(TPostScriptCommand::psMarkedContentPoint) {}
};

// "BDC" and "DP": a tag and the property list that follows it, read as PDF objects from the two
// top operands.
class TPSMarkedContentPropsCommand : public TPSObjectWrapper {
 public:
  TPSMarkedContentPropsCommand(TPostScriptCommand AKind, TPdfObjectManager* APdfObjectManager);
  ~TPSMarkedContentPropsCommand() override;
  void ReadFromStack(TPSStack& AStack) override;
  // Without its slash.
  const RawByteString& GetTagName() const { return FTagName; }
  // An inline dictionary or the name of a property list; nothing until read.
  TPdfBaseObject* GetTagProperties() const { return FTagProperties.get(); }

 protected:
  RawByteString DoGetAsString() const override;

  RawByteString FTagName;
  std::unique_ptr<TPdfBaseObject> FTagProperties;

 private:
  static RawByteString OperandText(const TPSStack& AStack, int32_t ATaken);
  static bool IsPlainName(std::string_view AText);
  void ReadOperands(const TPSStack& AStack, int32_t ATaken);

  TPdfObjectManager* FPdfObjectManager;
};

class TPSMarkedContentPropBegin : public TPSMarkedContentPropsCommand {
 public:
  explicit TPSMarkedContentPropBegin(TPdfObjectManager* APdfObjectManager)
      : TPSMarkedContentPropsCommand(TPostScriptCommand::psMarkedContentPropsBegin, APdfObjectManager) {}
};

class TPSMarkedContentPointProps : public TPSMarkedContentPropsCommand {
 public:
  TPSMarkedContentPointProps() : TPSMarkedContentPropsCommand(TPostScriptCommand::psMarkedContentPointProps, nullptr) {}
  void SetTagName(const RawByteString& Value) { FTagName = Value; }
  void SetTagProperties(std::unique_ptr<TPdfBaseObject> Value);
};

class TPSMarkedContentEnd : public TPSOperatorOnlyCommand {
 public:
  TPSMarkedContentEnd() : TPSOperatorOnlyCommand(TPostScriptCommand::psMarkedContentEnd) {}
};

class TPSBeginCompatibilitySection : public TPSOperatorOnlyCommand {
 public:
  TPSBeginCompatibilitySection() : TPSOperatorOnlyCommand(TPostScriptCommand::psBeginCompatibilitySection) {}
};

class TPSEndCompatibilitySection : public TPSOperatorOnlyCommand {
 public:
  TPSEndCompatibilitySection() : TPSOperatorOnlyCommand(TPostScriptCommand::psEndCompatibilitySection) {}
};

// "PS": the operand text unchanged.
class TPSInlineObject : public TPSNameCommand {
 public:
  TPSInlineObject() : TPSNameCommand(TPostScriptCommand::psInlineObject) {}
  const RawByteString& GetInlineObject() const { return GetName(); }
};

class TPSSetCharWidthType3 : public TPSNumbersCommand {
 public:
  TPSSetCharWidthType3() : TPSNumbersCommand(TPostScriptCommand::psCharWidthType3, 2, 5) {}
  double GetWidthX() const { return GetValue(0); }
  double GetWidthY() const { return GetValue(1); }
};

// "d1": wx wy llx lly urx ury.
class TPSSetGlypWidthType3 : public TPSNumbersCommand {
 public:
  TPSSetGlypWidthType3() : TPSNumbersCommand(TPostScriptCommand::psSetCacheDeviceType3, 6, 5) {}
  double GetWidthx() const { return GetValue(0); }
  double GetWidthy() const { return GetValue(1); }
  double GetLowerLeftx() const { return GetValue(2); }
  double GetLowerLefty() const { return GetValue(3); }
  double GetUpperRightx() const { return GetValue(4); }
  double GetUpperRighty() const { return GetValue(5); }
};

}  // namespace vl
