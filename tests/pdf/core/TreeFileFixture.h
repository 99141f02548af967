#pragma once
// A test fixture that stores tree nodes as numbered objects, with kids through references the way
// files store them.
#include <gtest/gtest.h>

#include <initializer_list>
#include <memory>

#include "TestObjectManager.h"
#include "pdf/core/PDF.Collections.h"

namespace vl::test {

class TTreeFile : public ::testing::Test {
 protected:
  TPdfDictionary* Put(int number, std::unique_ptr<TPdfDictionary> node) {
    return static_cast<TPdfDictionary*>(manager.Put(number, std::move(node)));
  }
  std::unique_ptr<TPdfArray> Kids(std::initializer_list<int> numbers) {
    auto kids = std::make_unique<TPdfArray>();
    for (int number : numbers) kids->Add(manager.Ref(number));
    return kids;
  }
  std::unique_ptr<TPdfDictionary> Intermediate(std::initializer_list<int> kids) {
    auto node = std::make_unique<TPdfDictionary>();
    node->Add(u"Kids", Kids(kids));
    return node;
  }

  TTestObjectManager manager;
};

}  // namespace vl::test
