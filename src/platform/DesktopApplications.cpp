/*
 * Finds the applications and theme icons that go with a file and launches files with an
 * application, calling GIO through function pointers bound at run time. Gio() hands out the bound
 * table, or null, and the table is tested before a helper is used, because the helpers dereference
 * it unchecked. A path leads to a content type, that to GAppInfo objects, and Describe copies
 * those into plain TDesktopApplication values. No GIO object therefore leaves this code;
 * TObjectRef or an explicit unref releases the references it is given.
 */
#include "DesktopApplications.h"

#include <gio/gdesktopappinfo.h>
#include <gio/gio.h>
#include <sys/stat.h>

#include <memory>

#include "KV_LibraryBinding.h"

namespace vl {
namespace {

// decltype takes each signature from GIO's headers without calling or linking the function, so a
// call through the table is type-checked like a direct one.
struct TGioFunctions {
  decltype(&g_file_new_for_path) FileNewForPath;
  decltype(&g_file_query_info) FileQueryInfo;
  decltype(&g_file_get_uri) FileGetUri;
  decltype(&g_file_info_get_content_type) FileInfoGetContentType;
  decltype(&g_content_type_get_icon) ContentTypeGetIcon;
  decltype(&g_app_info_get_default_for_type) AppInfoGetDefaultForType;
  decltype(&g_app_info_get_all_for_type) AppInfoGetAllForType;
  decltype(&g_app_info_get_id) AppInfoGetId;
  decltype(&g_app_info_get_name) AppInfoGetName;
  decltype(&g_app_info_get_icon) AppInfoGetIcon;
  decltype(&g_app_info_equal) AppInfoEqual;
  decltype(&g_app_info_launch_uris) AppInfoLaunchUris;
  decltype(&g_desktop_app_info_new) DesktopAppInfoNew;
  decltype(&g_desktop_app_info_new_from_filename) DesktopAppInfoNewFromFilename;
  decltype(&g_desktop_app_info_get_filename) DesktopAppInfoGetFilename;
  decltype(&g_themed_icon_get_type) ThemedIconGetType;
  decltype(&g_themed_icon_get_names) ThemedIconGetNames;
  decltype(&g_type_check_instance_is_a) TypeCheckInstanceIsA;
  decltype(&g_object_unref) ObjectUnref;
  decltype(&g_list_append) ListAppend;
  decltype(&g_list_free) ListFree;
  decltype(&g_free) Free;
  decltype(&g_error_free) ErrorFree;
};

// All or nothing: && stops at the first missing symbol and gives false, so code using the table
// needs no test per function. A new field in the table needs its line here.
bool ResolveGio(void* AHandle, TGioFunctions& F) {
  return ResolveSymbol(AHandle, "g_file_new_for_path", F.FileNewForPath) &&
         ResolveSymbol(AHandle, "g_file_query_info", F.FileQueryInfo) &&
         ResolveSymbol(AHandle, "g_file_get_uri", F.FileGetUri) &&
         ResolveSymbol(AHandle, "g_file_info_get_content_type", F.FileInfoGetContentType) &&
         ResolveSymbol(AHandle, "g_content_type_get_icon", F.ContentTypeGetIcon) &&
         ResolveSymbol(AHandle, "g_app_info_get_default_for_type", F.AppInfoGetDefaultForType) &&
         ResolveSymbol(AHandle, "g_app_info_get_all_for_type", F.AppInfoGetAllForType) &&
         ResolveSymbol(AHandle, "g_app_info_get_id", F.AppInfoGetId) &&
         ResolveSymbol(AHandle, "g_app_info_get_name", F.AppInfoGetName) &&
         ResolveSymbol(AHandle, "g_app_info_get_icon", F.AppInfoGetIcon) &&
         ResolveSymbol(AHandle, "g_app_info_equal", F.AppInfoEqual) &&
         ResolveSymbol(AHandle, "g_app_info_launch_uris", F.AppInfoLaunchUris) &&
         ResolveSymbol(AHandle, "g_desktop_app_info_new", F.DesktopAppInfoNew) &&
         ResolveSymbol(AHandle, "g_desktop_app_info_new_from_filename", F.DesktopAppInfoNewFromFilename) &&
         ResolveSymbol(AHandle, "g_desktop_app_info_get_filename", F.DesktopAppInfoGetFilename) &&
         ResolveSymbol(AHandle, "g_themed_icon_get_type", F.ThemedIconGetType) &&
         ResolveSymbol(AHandle, "g_themed_icon_get_names", F.ThemedIconGetNames) &&
         ResolveSymbol(AHandle, "g_type_check_instance_is_a", F.TypeCheckInstanceIsA) &&
         ResolveSymbol(AHandle, "g_object_unref", F.ObjectUnref) &&
         ResolveSymbol(AHandle, "g_list_append", F.ListAppend) && ResolveSymbol(AHandle, "g_list_free", F.ListFree) &&
         ResolveSymbol(AHandle, "g_free", F.Free) && ResolveSymbol(AHandle, "g_error_free", F.ErrorFree);
}

const TGioFunctions* Gio() {
  static TLibraryBinding<TGioFunctions> binding("libgio-2.0.so.0", ResolveGio);
  return binding.Get();
}

// Drops one reference of a GObject.
struct TObjectUnref {
  // unique_ptr skips this for a null pointer, and an object to release implies that Gio() has
  // succeeded.
  void operator()(void* AObject) const { Gio()->ObjectUnref(AObject); }
};
template <class T>
using TObjectRef = std::unique_ptr<T, TObjectUnref>;

UnicodeString Text(const char* AValue) { return AValue ? UTF8ToString(AValue) : UnicodeString(); }

// Only stat's success counts, so a directory passes too.
bool IsFile(const UnicodeString& AFileName) {
  struct stat info;
  return !AFileName.empty() && stat(StringToUTF8(AFileName).c_str(), &info) == 0;
}

std::vector<UnicodeString> IconNames(GIcon* AIcon) {
  const TGioFunctions& F = *Gio();
  std::vector<UnicodeString> names;
  // Icons that are not themed have no theme names and give an empty list.
  if (!AIcon || !F.TypeCheckInstanceIsA(reinterpret_cast<GTypeInstance*>(AIcon), F.ThemedIconGetType())) return names;
  for (const gchar* const* name = F.ThemedIconGetNames(reinterpret_cast<GThemedIcon*>(AIcon)); name && *name; ++name)
    names.push_back(UTF8ToString(*name));
  return names;
}

TDesktopApplication Describe(GAppInfo* AInfo) {
  const TGioFunctions& F = *Gio();
  TDesktopApplication application;
  application.FId = Text(F.AppInfoGetId(AInfo));
  application.FName = Text(F.AppInfoGetName(AInfo));
  application.FFileName = Text(F.DesktopAppInfoGetFilename(reinterpret_cast<GDesktopAppInfo*>(AInfo)));
  // GIO can give no id for an application opened by path, so the file name stands in:
  // "/opt/apps/viewer.desktop" gives "viewer.desktop". Without a slash rfind gives npos, npos + 1
  // is 0, and the whole text is kept.
  if (application.FId.empty()) application.FId = application.FFileName.substr(application.FFileName.rfind(u'/') + 1);
  application.FIconNames = IconNames(F.AppInfoGetIcon(AInfo));
  return application;
}

// The content type GIO gives the existing file; empty when it cannot tell.
UnicodeString ContentType(const UnicodeString& AFileName) {
  const TGioFunctions& F = *Gio();
  TObjectRef<GFile> file(F.FileNewForPath(StringToUTF8(AFileName).c_str()));
  // A GError pointer must start as null; GIO fills it only on failure, and then it has to be freed
  // here.
  GError* error = nullptr;
  TObjectRef<GFileInfo> info(
      F.FileQueryInfo(file.get(), G_FILE_ATTRIBUTE_STANDARD_CONTENT_TYPE, G_FILE_QUERY_INFO_NONE, nullptr, &error));
  if (error) F.ErrorFree(error);
  // The type string belongs to info, so it is converted before info is released.
  return info ? Text(F.FileInfoGetContentType(info.get())) : UnicodeString();
}

// A desktop-file id, else a desktop file's path.
GAppInfo* OpenApplication(const UnicodeString& AApplication) {
  const TGioFunctions& F = *Gio();
  const std::string name = StringToUTF8(AApplication);
  // "viewer.desktop" has no slash and is looked up as an id; "/opt/viewer.desktop" is read from
  // that path. Either gives null when it fails, which the cast keeps, and otherwise a reference
  // the caller must release.
  GDesktopAppInfo* info = AApplication.find(u'/') == UnicodeString::npos ? F.DesktopAppInfoNew(name.c_str())
                                                                          : F.DesktopAppInfoNewFromFilename(name.c_str());
  return reinterpret_cast<GAppInfo*>(info);
}

}  // namespace

bool LoadDesktopApplications() { return Gio() != nullptr; }

bool GetApplicationsForFile(const UnicodeString& AFileName, std::vector<TDesktopApplication>& AApplications) {
  AApplications.clear();
  if (!Gio() || !IsFile(AFileName)) return false;
  const TGioFunctions& F = *Gio();
  const std::string type = StringToUTF8(ContentType(AFileName));
  if (type.empty()) return false;
  TObjectRef<GAppInfo> preferred(F.AppInfoGetDefaultForType(type.c_str(), FALSE));
  if (preferred) AApplications.push_back(Describe(preferred.get()));
  GList* all = F.AppInfoGetAllForType(type.c_str());
  for (GList* item = all; item; item = item->next) {
    auto* info = static_cast<GAppInfo*>(item->data);
    // The full list can contain the default as well; it is skipped so that it appears once.
    if (!preferred || !F.AppInfoEqual(info, preferred.get())) AApplications.push_back(Describe(info));
    // The caller owns a reference to each element as well as the list, and ListFree releases only
    // the list nodes.
    F.ObjectUnref(info);
  }
  F.ListFree(all);
  // True even with no application found, hence the extra test for an empty list in
  // GetDefaultApplicationForFile.
  return true;
}

bool GetDefaultApplicationForFile(const UnicodeString& AFileName, TDesktopApplication& AApplication) {
  std::vector<TDesktopApplication> applications;
  if (!GetApplicationsForFile(AFileName, applications) || applications.empty()) return false;
  AApplication = applications.front();
  return true;
}

bool GetApplicationForDesktopFile(const UnicodeString& AFileName, TDesktopApplication& AApplication) {
  if (!Gio() || AFileName.empty()) return false;
  TObjectRef<GAppInfo> info(OpenApplication(AFileName));
  if (!info) return false;
  AApplication = Describe(info.get());
  return true;
}

std::vector<UnicodeString> GetIconNamesForPath(const UnicodeString& APath) {
  TDesktopApplication application;
  // ".desktop" has 8 characters; a longer path is required, which also keeps size() - 8 from
  // wrapping below zero. A desktop file that cannot be opened falls through to the icon of its
  // content type.
  if (APath.size() > 8 && APath.compare(APath.size() - 8, 8, u".desktop") == 0 &&
      GetApplicationForDesktopFile(APath, application))
    return application.FIconNames;
  if (!Gio() || !IsFile(APath)) return {};
  const std::string type = StringToUTF8(ContentType(APath));
  if (type.empty()) return {};
  TObjectRef<GIcon> icon(Gio()->ContentTypeGetIcon(type.c_str()));
  return IconNames(icon.get());
}

bool OpenFilesWithApplication(const std::vector<UnicodeString>& AFiles, const UnicodeString& AApplication) {
  // Nothing to open counts as success, even without GIO.
  if (AFiles.empty()) return true;
  if (!Gio() || AApplication.empty()) return false;
  const TGioFunctions& F = *Gio();
  TObjectRef<GAppInfo> info(OpenApplication(AApplication));
  if (!info) return false;
  // Owns the URI strings while the list only points at them; they have to live until the launch
  // returns. Growth of the vector moves the pointers, not the characters.
  std::vector<std::unique_ptr<char, void (*)(void*)>> uris;
  GList* list = nullptr;
  for (const UnicodeString& file : AFiles) {
    if (!IsFile(file)) continue;
    TObjectRef<GFile> location(F.FileNewForPath(StringToUTF8(file).c_str()));
    uris.emplace_back(F.FileGetUri(location.get()), F.Free);
    list = F.ListAppend(list, uris.back().get());
  }
  GError* error = nullptr;
  const bool launched = F.AppInfoLaunchUris(info.get(), list, nullptr, &error);
  if (error) F.ErrorFree(error);
  F.ListFree(list);
  return launched;
}

}  // namespace vl
