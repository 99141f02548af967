#pragma once
// The solver container of a sheet drawing and its rules, which tie shapes together (connectors glued to
// two shapes, arcs, callouts): kept as loaded, following shape deletions and copies.
#include <cstdint>
#include <memory>
#include <vector>

#include "XlsAdapter_UEscherRecords.h"

namespace vl::xls {

class TEscherSpRecord;

class TRuleRecord : public TEscherDataRecord {
 public:
  using TEscherDataRecord::TEscherDataRecord;
  // Drops the links to a shape being destroyed; true when the rule must go.
  virtual bool DeleteRef(const TEscherSpRecord* shape) = 0;
  virtual void FixPointers() = 0;
  virtual void ArrangeCopyRange(int32_t row_offset, int32_t col_offset, TSheetInfo& info) = 0;
  // Fields past the loaded data read as 0 and are not written.
  uint32_t Field(size_t offset) const;
  void SetField(size_t offset, uint32_t value);
  uint32_t Get_RuleId() const { return Field(0); }
  void Set_RuleId(uint32_t id) { SetField(0, id); }

 protected:
  TRuleRecord(const TRuleRecord& other) = default;
};

class TEscherSolverContainerRecord : public TEscherContainerRecord {
 public:
  static constexpr int32_t Type = 0xF005;
  // xeEscherDupSolver when the drawing has one already.
  TEscherSolverContainerRecord(const TEscherRecordHeader& header, TEscherContainerRecord* parent,
                               TEscherDwgCache* dwg_cache, TEscherDwgGroupCache* group_cache);
  ~TEscherSolverContainerRecord() override;

  std::unique_ptr<TEscherRecord> DoCopyTo(int32_t row_offset, int32_t col_offset, TSheetInfo& info,
                                          TEscherDwgGroupCache* group_cache, TEscherDwgCache* dwg_cache) const override;
  std::unique_ptr<TEscherRecord> MemberwiseClone() const override;

  int64_t IncMaxRuleId();
  void CheckMax(int64_t rule_id);
  void DeleteRef(const TEscherSpRecord* shape);
  void FixPointers();
  void ArrangeCopyRange(int32_t row_offset, int32_t col_offset, TSheetInfo& info);
  int64_t Get_MaxRuleId() const { return max_rule_id_; }

 private:
  TEscherSolverContainerRecord(const TEscherSolverContainerRecord& other)
      : TEscherContainerRecord(other), max_rule_id_(other.max_rule_id_) {}
  void Register();
  TRuleRecord& Rule(int32_t index) const;
  // Version 0xF with the rule count as instance.
  void UpdatePre();

  int64_t max_rule_id_ = 0;
};

// A rule linked to shapes by their ids; the last link is the shape the rule lives by.
class TEscherLinkedRuleRecord : public TRuleRecord {
 public:
  TEscherLinkedRuleRecord(const TEscherRecordHeader& header, TEscherContainerRecord* parent,
                          TEscherDwgCache* dwg_cache, TEscherDwgGroupCache* group_cache, int32_t link_count);

  std::unique_ptr<TEscherRecord> DoCopyTo(int32_t row_offset, int32_t col_offset, TSheetInfo& info,
                                          TEscherDwgGroupCache* group_cache, TEscherDwgCache* dwg_cache) const override;
  bool DeleteRef(const TEscherSpRecord* shape) override;
  void FixPointers() override;
  void ArrangeCopyRange(int32_t row_offset, int32_t col_offset, TSheetInfo& info) override;

  uint32_t SpIds(int32_t index) const { return Field(4 + 4 * size_t(index)); }
  void SetSpIds(int32_t index, uint32_t id) { SetField(4 + 4 * size_t(index), id); }
  const TEscherSpRecord* Link(int32_t index) const { return links_.at(size_t(index)); }

 protected:
  TEscherLinkedRuleRecord(const TEscherLinkedRuleRecord& other) = default;

 private:
  std::vector<const TEscherSpRecord*> links_;
};

class TEscherConnectorRuleRecord : public TEscherLinkedRuleRecord {
 public:
  static constexpr int32_t Type = 0xF012;
  TEscherConnectorRuleRecord(const TEscherRecordHeader& header, TEscherContainerRecord* parent,
                             TEscherDwgCache* dwg_cache, TEscherDwgGroupCache* group_cache)
      : TEscherLinkedRuleRecord(header, parent, dwg_cache, group_cache, 3) {}
  std::unique_ptr<TEscherRecord> MemberwiseClone() const override;

 private:
  TEscherConnectorRuleRecord(const TEscherConnectorRuleRecord& other) = default;
};

class TEscherArcRuleRecord : public TEscherLinkedRuleRecord {
 public:
  static constexpr int32_t Type = 0xF014;
  TEscherArcRuleRecord(const TEscherRecordHeader& header, TEscherContainerRecord* parent, TEscherDwgCache* dwg_cache,
                       TEscherDwgGroupCache* group_cache)
      : TEscherLinkedRuleRecord(header, parent, dwg_cache, group_cache, 1) {}
  std::unique_ptr<TEscherRecord> MemberwiseClone() const override;

 private:
  TEscherArcRuleRecord(const TEscherArcRuleRecord& other) = default;
};

class TEscherCallOutRuleRecord : public TEscherLinkedRuleRecord {
 public:
  static constexpr int32_t Type = 0xF017;
  TEscherCallOutRuleRecord(const TEscherRecordHeader& header, TEscherContainerRecord* parent,
                           TEscherDwgCache* dwg_cache, TEscherDwgGroupCache* group_cache)
      : TEscherLinkedRuleRecord(header, parent, dwg_cache, group_cache, 1) {}
  std::unique_ptr<TEscherRecord> MemberwiseClone() const override;

 private:
  TEscherCallOutRuleRecord(const TEscherCallOutRuleRecord& other) = default;
};

// Kept as plain data; copying or resolving it raises xeRecordNotImplemented naming "Align Rule".
class TEscherAlignRuleRecord : public TRuleRecord {
 public:
  static constexpr int32_t Type = 0xF013;
  using TRuleRecord::TRuleRecord;
  std::unique_ptr<TEscherRecord> DoCopyTo(int32_t row_offset, int32_t col_offset, TSheetInfo& info,
                                          TEscherDwgGroupCache* group_cache, TEscherDwgCache* dwg_cache) const override;
  std::unique_ptr<TEscherRecord> MemberwiseClone() const override;
  // Runs while shapes are destroyed: keeps the rule instead of raising.
  bool DeleteRef(const TEscherSpRecord*) override { return false; }
  void FixPointers() override;
  void ArrangeCopyRange(int32_t row_offset, int32_t col_offset, TSheetInfo& info) override;

 private:
  TEscherAlignRuleRecord(const TEscherAlignRuleRecord& other) = default;
};

}  // namespace vl::xls
