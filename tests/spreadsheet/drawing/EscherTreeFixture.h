/*
 * Builds a sheet drawing's record tree in memory and turns record streams back into such trees.
 * The constructor of the tree sets up the root, the drawing record and the patriarch; shapes and
 * groups are then hung below the patriarch, and OBJ data is attached to a shape afterwards. The
 * records are created with the same two caches, and shape ids come from the one drawing record.
 * The free functions serve the way back: one joins the drawing bytes of a saved stream, the other
 * loads a stream into a new tree.
 */
#pragma once
// A sheet drawing's record tree built by hand the way the sheet drawing builds it: drawing container,
// drawing record, patriarch with its own shape, then shapes and groups with anchors and OBJ records.
#include <memory>

#include "UEscherAnchorRecords.h"
#include "UEscherDwgRecords.h"
#include "UEscherShapeRecords.h"
#include "UXlsTxo.h"
#include "spreadsheet/drawing/RecordStreamLoader.h"
#include "spreadsheet/drawing/DrawingDoubles.h"

namespace vl::xls::fixture {

// Members are destroyed in reverse order, so the root with its records goes before the caches and
// the group record declared above it. The two raw pointers refer to records that the root owns.
struct TDrawingTree {
  TEscherDwgGroupCache group;
  std::unique_ptr<TEscherDggRecord> dgg = TEscherDggRecord::Create(&group, nullptr, nullptr);
  std::unique_ptr<TEscherDwgCache> cache = TEscherDwgCache::CreateWithCaches();
  std::unique_ptr<TEscherContainerRecord> root;
  TEscherDgRecord* dg = nullptr;
  TEscherSpgrContainerRecord* patriarch = nullptr;

  TDrawingTree() {
    root = std::make_unique<TEscherContainerRecord>(TEscherRecordHeader::Create(0xF, 0xF002, 0), nullptr, cache.get(),
                                                    &group);
    uint32_t id = 0, first = 0;
    // The drawing id and the first shape id must be drawn before the drawing record is created,
    // which takes both.
    dgg->GetNewDgIdAndCluster(id, first);
    auto dg_record = TEscherDgRecord::Create(id, root.get(), cache.get(), &group, first, 0);
    // The raw pointer is taken before the move, which leaves the owning pointer empty.
    dg = dg_record.get();
    root->FRecords.Add(std::move(dg_record));
    auto top = TEscherSpgrContainerRecord::Create(root.get(), cache.get(), &group);
    patriarch = top.get();
    root->FRecords.Add(std::move(top));
    auto own = TEscherSpContainerRecord::Create(patriarch, cache.get(), &group);
    own->FRecords.Add(TEscherSpgrRecord::Create(&group, 0, 0, 0, 0, own.get(), cache.get()));
    // The shape id comes from the drawing record, so dg must be set by now.
    own->FRecords.Add(std::make_unique<TEscherSpRecord>(2, dg->IncMaxShapeId(), true, false, true, false, false,
                                                        own.get(), cache.get(), &group));
    patriarch->FRecords.Add(std::move(own));
  }

  // Rows 4..6 and columns 1..3 (0-based) at the top level, else a child anchor of 100 × 50.
  TEscherSpContainerRecord& AddShape(TEscherContainerRecord& parent, int32_t type, bool group_shape = false) {
    auto container = TEscherSpContainerRecord::Create(&parent, cache.get(), &this->group);
    // Top-level shapes get a client anchor, and so does a group's own shape when the group hangs
    // directly below the patriarch. Everything deeper, including the own shape of a nested group,
    // is a child and gets a child anchor.
    const bool child = &parent != patriarch && !(group_shape && parent.Get_Parent() == patriarch);
    // The type sits above the four version bits, whose value is 2: type 1 gives 18, or 0x12, and
    // type 0 gives the plain 2 used for the patriarch's shape.
    container->FRecords.Add(std::make_unique<TEscherSpRecord>(type * 16 + 2, dg->IncMaxShapeId(), group_shape, child,
                                                              false, true, type != 0, container.get(), cache.get(),
                                                              &this->group));
    if (child) {
      container->FRecords.Add(
          TEscherChildAnchorRecord::CreateFromData(0, 0, 100, 50, &this->group, cache.get(), container.get()));
    } else {
      // Offsets follow their cell: row 4 with 10, column 1 with 20, row 6 with 30, column 3 with
      // 40.
      const TClientAnchor anchor = TClientAnchor::Create(TWbAnchorType::MoveAndResize, 4, 10, 1, 20, 6, 30, 3, 40);
      container->FRecords.Add(TEscherImageAnchorRecord::CreateFromData(
          anchor, TEscherRecordHeader::Create(0, TEscherBaseClientAnchorRecord::Type, 18), &this->group, cache.get(),
          container.get(), nullptr, false));
    }
    // The reference stays valid after the move, since only ownership of the container changes
    // hands.
    TEscherSpContainerRecord& added = *container;
    parent.FRecords.Add(std::move(container));
    return added;
  }

  TEscherSpgrContainerRecord& AddGroup(TEscherContainerRecord& parent) {
    auto container = TEscherSpgrContainerRecord::Create(&parent, cache.get(), &group);
    TEscherSpgrContainerRecord& added = *container;
    parent.FRecords.Add(std::move(container));
    TEscherSpContainerRecord& own = AddShape(added, 0, true);
    // Inserted at the front so that the group record precedes the shape record, as in the
    // patriarch's own shape.
    own.FRecords.Insert(0, TEscherSpgrRecord::Create(&group, 1000, 1000, 0, 0, &own, cache.get()));
    return added;
  }

  // The parent must be a group and not the patriarch, because only then does AddShape supply the
  // child anchor that is overwritten here. An x of 10 and a width of 100 give X2 = 110.
  TEscherSpContainerRecord& AddChild(TEscherContainerRecord& group_container, int32_t type, int64_t x, int64_t y,
                                     int64_t width, int64_t height) {
    TEscherSpContainerRecord& shape = AddShape(group_container, type);
    shape.ChildAnchor->X1 = x, shape.ChildAnchor->Y1 = y;
    shape.ChildAnchor->X2 = x + width, shape.ChildAnchor->Y2 = y + height;
    return shape;
  }

  void AttachObj(TEscherSpContainerRecord& container, std::unique_ptr<TMsObj> obj) {
    auto client = TEscherClientDataRecord::Create(&group, &container, cache.get());
    std::unique_ptr<TBaseClientData> data = std::move(obj);
    client->AssignClientData(data, false);
    // The client data goes to the end of the container, behind the anchor that AddShape has added.
    container.FRecords.Add(std::move(client));
  }
};

// The Office Drawing bytes of a saved drawing: the MSODRAWING and CONTINUE bodies, OBJ records left out.
inline TBytes EscherBytes(const TSavedTree& saved) {
  TBytes escher;
  for (size_t at = 0; at + 4 <= saved.Stream.size();) {
    const uint16_t id = BitOps::GetWord(saved.Stream, at), size = BitOps::GetWord(saved.Stream, at + 2);
    if (id == MsoDrawingRecordId || id == ContinueRecordId)
      escher.insert(escher.end(), saved.Stream.begin() + static_cast<ptrdiff_t>(at + 4),
                    saved.Stream.begin() + static_cast<ptrdiff_t>(at + 4 + size));
    // Steps over the four header bytes and the body: a record at 0 with 10 bytes of data puts the
    // next one at 14.
    at += 4 + size;
  }
  return escher;
}

// A sheet drawing's MSODRAWING, OBJ, TXO and CONTINUE records loaded into one tree.
inline std::unique_ptr<TEscherRecord> LoadDrawingStream(const TBytes& stream, TEscherDwgCache* cache,
                                                        TEscherDwgGroupCache* group) {
  TRecordStreamLoader loader(stream);
  // The drawing bytes are spread over several records with OBJ and TXO between them, so their
  // total is counted up front for the creation of the root.
  const int64_t escher_size = loader.EscherSize();
  std::unique_ptr<TEscherRecord> root;
  int32_t id = 0;
  TBytes data;
  while (loader.NextRecord(id, data)) {
    TClientType kind = TClientType::None;
    if (id == MsoDrawingRecordId) {
      // This also takes the CONTINUE records that follow, so the loop does not meet them itself.
      std::unique_ptr<TxBaseRecord> run = ReadWithContinues(loader, id, std::move(data));
      TxBaseRecord* record = run.get();
      int32_t position = 0;
      // Only the first run creates the root; later runs go on filling the same tree.
      if (!root) root = CreateEscherRoot(record, position, &loader, escher_size, cache, group, false);
      root->Load(record, position, &loader, false, false);
    } else if (id == ObjRecordId && root && root->WaitingClientData(kind) && kind == TClientType::Obj) {
      auto obj = std::make_unique<TMsObj>();
      obj->LoadFromStream(loader, std::make_unique<TObjRecord>(data));
      std::unique_ptr<TBaseClientData> client = std::move(obj);
      root->AssignClientData(client, false);
    } else if (id == TxoRecordId && root && root->WaitingClientData(kind) && kind == TClientType::Txo) {
      std::unique_ptr<TBaseClientData> client = TTXO::Load(*ReadWithContinues(loader, id, std::move(data)));
      root->AssignClientData(client, false);
    } else {
      throw std::runtime_error("unexpected record in a drawing stream");
    }
  }
  // Null when the stream held no records.
  return root;
}

}  // namespace vl::xls::fixture
