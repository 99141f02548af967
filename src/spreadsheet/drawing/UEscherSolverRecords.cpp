/*
 * Keeps the rules that tie shapes together, and keeps them valid as shapes are loaded, copied and
 * deleted. Rules store shape ids in their bytes and raw shape pointers beside them. FixPointers
 * turns ids into pointers, so it has to run once the shapes are in ShapeCache. After that,
 * deleting a shape clears its links through DeleteRef, and copying a range adds rules for the
 * copied shapes. The solver's Pre holds the rule count, so these operations end by updating it.
 */
#include "UEscherSolverRecords.h"

#include "BitOps.h"
#include "KV_SysExceptions.h"
#include "UEscherDwgRecords.h"
#include "UEscherRecordCaches.h"
#include "UEscherShapeRecords.h"
#include "WbMessages.h"

namespace vl::xls {

namespace {

// Null if there is no cache, no solver or a solver of another class; callers then skip the solver
// step.
TEscherSolverContainerRecord* SolverOf(const TEscherDwgCache* cache) {
  return cache ? dynamic_cast<TEscherSolverContainerRecord*>(cache->Solver) : nullptr;
}

// An id that is not in the cache gives null instead of an error, so a rule may name a shape that
// does not exist.
const TEscherSpRecord* FindShape(TEscherDwgCache* cache, uint32_t shape_id) {
  int32_t index = 0;
  if (!cache || !cache->ShapeCache || !cache->ShapeCache->Find(shape_id, index)) return nullptr;
  return cache->ShapeCache->Get_Item(index);
}

// The noreturn mark lets functions with a result, such as DoCopyTo below, end in this call without
// a return statement.
[[noreturn]] void RaiseAlignRule() { XlsMessages::ThrowException(XlsErr::xeRecordNotImplemented, {u"Align Rule"}); }

}  // namespace

// TRuleRecord

uint32_t TRuleRecord::Field(size_t offset) const {
  // A field that does not fit whole reads as 0: in a 10-byte record, offset 4 is read but offset 8
  // would need 12 bytes. SetField drops such writes silently.
  return offset + 4 <= Data.size() ? BitOps::GetCardinal(Data, offset) : 0;
}

void TRuleRecord::SetField(size_t offset, uint32_t value) {
  if (offset + 4 <= Data.size()) BitOps::SetCardinal(Data, offset, value);
}

// TEscherSolverContainerRecord

TEscherSolverContainerRecord::TEscherSolverContainerRecord(const TEscherRecordHeader& header,
                                                           TEscherContainerRecord* parent, TEscherDwgCache* dwg_cache,
                                                           TEscherDwgGroupCache* group_cache)
    : TEscherContainerRecord(header, parent, dwg_cache, group_cache) {
  Register();
}

TEscherSolverContainerRecord::~TEscherSolverContainerRecord() {
  if (dwg_cache_ && dwg_cache_->Solver == this) dwg_cache_->Solver = nullptr;
}

void TEscherSolverContainerRecord::Register() {
  if (!dwg_cache_) return;
  // A drawing has one solver at most. Registering the same one again is harmless, but a second one
  // raises xeEscherDupSolver.
  if (dwg_cache_->Solver && dwg_cache_->Solver != this) XlsMessages::ThrowException(XlsErr::xeEscherDupSolver);
  dwg_cache_->Solver = this;
}

std::unique_ptr<TEscherRecord> TEscherSolverContainerRecord::DoCopyTo(int32_t row_offset, int32_t col_offset,
                                                                      TSheetInfo& info,
                                                                      TEscherDwgGroupCache* group_cache,
                                                                      TEscherDwgCache* dwg_cache) const {
  std::unique_ptr<TEscherRecord> clone =
      TEscherContainerRecord::DoCopyTo(row_offset, col_offset, info, group_cache, dwg_cache);
  // The clone is not registered by its copy constructor. This throws if the clone's drawing
  // already has a different solver.
  static_cast<TEscherSolverContainerRecord&>(*clone).Register();
  return clone;
}

std::unique_ptr<TEscherRecord> TEscherSolverContainerRecord::MemberwiseClone() const {
  return std::unique_ptr<TEscherRecord>(new TEscherSolverContainerRecord(*this));
}

// Returns the raised value, so a maximum of 4 gives 6. CheckMax must have seen the loaded ids
// first, or a new id could repeat one of them.
int64_t TEscherSolverContainerRecord::IncMaxRuleId() { return max_rule_id_ += 2; }

void TEscherSolverContainerRecord::CheckMax(int64_t rule_id) { max_rule_id_ = std::max(max_rule_id_, rule_id); }

// Throws for a child that is not a rule, whereas DeleteRef passes over such children.
TRuleRecord& TEscherSolverContainerRecord::Rule(int32_t index) const {
  auto* rule = dynamic_cast<TRuleRecord*>(FRecords.Get_Item(index));
  if (!rule) throw EInvalidCast(u"Invalid class typecast");
  return *rule;
}

// Puts the record count above the container mark 0xF: three rules give 3 * 16 + 15 = 0x3F.
void TEscherSolverContainerRecord::UpdatePre() { Pre = FRecords.Get_Count() * 16 + 0xF; }

void TEscherSolverContainerRecord::DeleteRef(const TEscherSpRecord* shape) {
  // Runs backwards because Delete moves the later records down, and a forward loop would skip one.
  for (int32_t i = FRecords.Get_Count() - 1; i >= 0; --i) {
    auto* rule = dynamic_cast<TRuleRecord*>(FRecords.Get_Item(i));
    if (rule && rule->DeleteRef(shape)) FRecords.Delete(i);
  }
  UpdatePre();
}

void TEscherSolverContainerRecord::FixPointers() {
  for (int32_t i = 0; i < FRecords.Get_Count(); ++i) Rule(i).FixPointers();
  UpdatePre();
}

void TEscherSolverContainerRecord::ArrangeCopyRange(int32_t row_offset, int32_t col_offset, TSheetInfo& info) {
  // The count is taken first because each rule may append its copy to FRecords; a live count would
  // make the loop visit the new copies too.
  const int32_t count = FRecords.Get_Count();
  for (int32_t i = 0; i < count; ++i) Rule(i).ArrangeCopyRange(row_offset, col_offset, info);
  UpdatePre();
}

// TEscherLinkedRuleRecord

TEscherLinkedRuleRecord::TEscherLinkedRuleRecord(const TEscherRecordHeader& header, TEscherContainerRecord* parent,
                                                 TEscherDwgCache* dwg_cache, TEscherDwgGroupCache* group_cache,
                                                 int32_t link_count)
    : TRuleRecord(header, parent, dwg_cache, group_cache), links_(size_t(link_count), nullptr) {}

std::unique_ptr<TEscherRecord> TEscherLinkedRuleRecord::DoCopyTo(int32_t row_offset, int32_t col_offset,
                                                                 TSheetInfo& info, TEscherDwgGroupCache* group_cache,
                                                                 TEscherDwgCache* dwg_cache) const {
  std::unique_ptr<TEscherRecord> clone = TRuleRecord::DoCopyTo(row_offset, col_offset, info, group_cache, dwg_cache);
  auto& copy = static_cast<TEscherLinkedRuleRecord&>(*clone);
  for (size_t k = 0; k < links_.size(); ++k) {
    // The cloned pointer still refers to the source's shape and must not stay, since the copy
    // belongs to another set of shapes.
    copy.links_[k] = nullptr;
    if (!links_[k]) continue;
    // Looks up the copy made of this shape in the current copy run. If the shape was not copied,
    // the link is null and its id becomes 0.
    copy.links_[k] = static_cast<const TEscherSpRecord*>(links_[k]->CopiedTo(info.Get_CopiedGen()));
    copy.SetSpIds(int32_t(k), copy.links_[k] ? copy.links_[k]->Get_ShapeId() : 0);
  }
  if (TEscherSolverContainerRecord* solver = SolverOf(dwg_cache_)) copy.Set_RuleId(uint32_t(solver->IncMaxRuleId()));
  return clone;
}

bool TEscherLinkedRuleRecord::DeleteRef(const TEscherSpRecord* shape) {
  for (size_t k = 0; k < links_.size(); ++k)
    if (links_[k] == shape) {
      links_[k] = nullptr;
      SetSpIds(int32_t(k), 0);
    }
  // The last link alone decides whether the rule goes. With other links cleared the rule stays,
  // with id 0 in their places. links_ must therefore never be empty.
  return links_.back() == nullptr;
}

void TEscherLinkedRuleRecord::FixPointers() {
  // Reports the loaded rule id, so that ids handed out later start above it.
  if (TEscherSolverContainerRecord* solver = SolverOf(dwg_cache_)) solver->CheckMax(Get_RuleId());
  for (size_t k = 0; k < links_.size(); ++k) links_[k] = FindShape(dwg_cache_, SpIds(int32_t(k)));
}

void TEscherLinkedRuleRecord::ArrangeCopyRange(int32_t row_offset, int32_t col_offset, TSheetInfo& info) {
  TEscherSolverContainerRecord* solver = SolverOf(dwg_cache_);
  // The rule is copied only if the shape of its last link was copied in this run; otherwise the
  // copy would have nothing to hold on to.
  if (!solver || !links_.back() || !links_.back()->CopiedTo(info.Get_CopiedGen())) return;
  solver->FRecords.Add(Clone(this, row_offset, col_offset, info, group_cache_, dwg_cache_));
}

// Each concrete rule clones itself by its own class, so that DoCopyTo in the shared base yields
// the right type.
std::unique_ptr<TEscherRecord> TEscherConnectorRuleRecord::MemberwiseClone() const {
  return std::unique_ptr<TEscherRecord>(new TEscherConnectorRuleRecord(*this));
}

std::unique_ptr<TEscherRecord> TEscherArcRuleRecord::MemberwiseClone() const {
  return std::unique_ptr<TEscherRecord>(new TEscherArcRuleRecord(*this));
}

std::unique_ptr<TEscherRecord> TEscherCallOutRuleRecord::MemberwiseClone() const {
  return std::unique_ptr<TEscherRecord>(new TEscherCallOutRuleRecord(*this));
}

// TEscherAlignRuleRecord

std::unique_ptr<TEscherRecord> TEscherAlignRuleRecord::DoCopyTo(int32_t, int32_t, TSheetInfo&, TEscherDwgGroupCache*,
                                                                TEscherDwgCache*) const {
  RaiseAlignRule();
}

std::unique_ptr<TEscherRecord> TEscherAlignRuleRecord::MemberwiseClone() const {
  return std::unique_ptr<TEscherRecord>(new TEscherAlignRuleRecord(*this));
}

// The exception leaves the solver's FixPointers at this rule, so later rules are not linked and
// Pre is not updated.
void TEscherAlignRuleRecord::FixPointers() { RaiseAlignRule(); }

void TEscherAlignRuleRecord::ArrangeCopyRange(int32_t, int32_t, TSheetInfo&) { RaiseAlignRule(); }

}  // namespace vl::xls
