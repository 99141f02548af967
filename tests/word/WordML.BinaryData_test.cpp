// The picture store: equal pictures once, in a private file that goes with the document.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>

#include "platform/TempFileManager.h"
#include "word/WordML.BinaryData.h"
#include "word/WordML.Document.h"
#include "word/WordML.Shapes.h"

namespace vl {
namespace {

namespace fs = std::filesystem;

// Each call adds its own paragraph and picture, so equal bytes still come from separate pictures.
// The returned pointer belongs to the document's tree and must not be used after the document is
// cleared.
TWordMLPicture* StorePicture(TWordMLDocument& document, const std::string& bytes) {
  TWordMLPicture* picture = document.FBody->AddParagraph()->AddPicture();
  TMemoryStream source(bytes);
  source.SetPosition(static_cast<int64_t>(bytes.size()));  // anywhere: the whole stream is stored
  EXPECT_TRUE(picture->LoadFromStream(source));
  return picture;
}

TEST(PictureStore, EqualPicturesAreStoredOnceInAPrivateFile) {
  std::string image(10000, '\0');
  for (size_t i = 0; i < image.size(); ++i) image[i] = static_cast<char>(i * 31 % 256);
  std::string otherFirst = image, otherLast = image;
  // One flipped bit at either end keeps the size at 10000, so equal size, or equality of only the
  // first or last part, must not make two pictures count as one.
  otherFirst[0] ^= 1;
  otherLast[9999] ^= 1;
  // Declared outside the block, so the path can still be checked once the document is gone.
  fs::path store;
  {
    TWordMLDocument document;
    TWordMLPicture* first = StorePicture(document, image);
    TWordMLPicture* second = StorePicture(document, image);
    TWordMLPicture* third = StorePicture(document, otherFirst);
    TWordMLPicture* fourth = StorePicture(document, otherLast);
    TWordMLPicture* empty = StorePicture(document, "");
    TWordMLPicture* empty2 = StorePicture(document, "");
    EXPECT_EQ(first->GetDataID(), 0);
    EXPECT_EQ(second->GetDataID(), 0);
    EXPECT_EQ(third->GetDataID(), 1);
    EXPECT_EQ(fourth->GetDataID(), 2);
    // Empty data takes an ID of its own, shared by both empty pictures.
    EXPECT_EQ(empty->GetDataID(), 3);
    EXPECT_EQ(empty2->GetDataID(), 3);
    EXPECT_EQ(second->FBinaryData.FStreamPos, 0);
    EXPECT_EQ(third->FBinaryData.FStreamPos, 10000);

    store = StringToUTF8(document.FInternalData->FDataStorage->GetDataStorageFilename());
    // Three distinct images of 10000 bytes each; the repeated image and the empty ones add
    // nothing.
    EXPECT_EQ(fs::file_size(store), 30000u);
    struct stat info {};
    ASSERT_EQ(stat(store.c_str(), &info), 0);
    // The mask drops the file type bits, leaving read and write for the owner only.
    EXPECT_EQ(info.st_mode & 0777, 0600u);
    EXPECT_EQ(store.parent_path().string() + "/", StringToUTF8(TTempFileManager().GetTempPath())) << store;

    TMemoryStream read("xy");
    // From position 2, the end of "xy", the picture is written after the existing bytes, and the
    // stream is then rewound to 0.
    read.SetPosition(2);
    EXPECT_TRUE(third->SaveToStream(read));
    EXPECT_EQ(read.GetPosition(), 0);
    EXPECT_EQ(read.Data(), "xy" + otherFirst);
    TMemoryStream none("old");
    EXPECT_TRUE(empty->SaveToStream(none));
    EXPECT_EQ(none.GetSize(), 0);
    // Nothing was ever loaded here, yet saving succeeds and empties the target, as it does for an
    // empty picture.
    TWordMLPicture never;
    never.SetInternalDocumentData(document.FInternalData.get());
    TMemoryStream nothing("old");
    EXPECT_TRUE(never.SaveToStream(nothing));
    EXPECT_EQ(nothing.GetSize(), 0);

    // Copied by value because Clear drops the pictures; this record alone is enough to find the
    // bytes again.
    const TWordMLBinaryData kept = first->FBinaryData;
    document.Clear();  // the stored pictures stay
    TMemoryStream again;
    document.FInternalData->FDataStorage->ReadFromToStorage(again, kept);
    EXPECT_TRUE(again.Data() == image);
  }
  // The file goes with the document, so this check has to follow the closing brace.
  EXPECT_FALSE(fs::exists(store));
}

TEST(PictureStore, PicturesWithoutDocumentDataStoreNothing) {
  TWordMLDocument document;
  TWordMLTextBox* box = document.FBody->AddParagraph()->AddTextBox();
  // A picture reached through a text box gets no document data, so loading and saving both return
  // false and no store file is created.
  TWordMLPicture* picture = box->AddParagraph()->AddRun()->AddPicture();
  TMemoryStream source("bytes");
  EXPECT_FALSE(picture->LoadFromStream(source));
  EXPECT_FALSE(picture->SaveToStream(source));
  EXPECT_EQ(picture->FBinaryData.FStreamPos, -1);
  EXPECT_TRUE(document.FInternalData->FDataStorage->GetDataStorageFilename().empty());
}

}  // namespace
}  // namespace vl
