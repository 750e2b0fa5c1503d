#pragma once

#include <functional>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "crt/WinTypes.h"
#include "hlengine/ElementRef.h"
#include "hlengine/ResourceLoader.h"
#include "hlengine/WindowApi.h"

namespace hlengine {

class EngineHost;

// Gets the data a page asks for: the host's answer to the load notification first (data handed over with
// HTMLayoutDataReady inside it, or put into the record), then the process-wide data loader, then the
// engine's own loading of local files, and downloads of http and https URLs. Data got the last three ways
// is announced as loaded (a failed download too). The images that arrived stay for the renderer; an image the
// renderer needs that the page never asked for (a style given after loading, by a changed attribute or class)
// is asked for once, when first drawn.
class ResourceFetcher final : public ResourceLoader {
 public:
  explicit ResourceFetcher(EngineHost& host) : host_(host), arrivedImages_(*this) {}
  ResourceFetcher(const ResourceFetcher&) = delete;
  ResourceFetcher& operator=(const ResourceFetcher&) = delete;

  std::optional<std::string> Load(std::u16string_view url, ResourceType type) override;
  std::optional<std::string> Fetch(std::u16string_view url, UINT dataType, Element* principal, Element* initiator);
  // Asks for the images, scripts and cursors under scope.
  void RequestLinkedResources(Element& scope, std::u16string_view baseUrl);

  // Data for a request being asked about right now; false when no such request is open.
  bool Answer(std::u16string_view uri, std::string data);
  // Takes a request that nobody answered yet.
  struct Pending {
    std::u16string uri;
    UINT dataType;
    ElementRef principal;
  };
  std::optional<Pending> TakePending(std::u16string_view uri);

  static void SetDataLoader(HTMLAYOUT_DATA_LOADER* loader);

  // Data that came after its request, handed over by the host or downloaded: announced (for a download),
  // kept (for an image) and given to the request's element.
  void Arrived(std::u16string_view uri, std::string data, bool downloaded);
  // A download that failed: announced with its status; the request is dropped, the page goes on without it.
  void Failed(std::u16string_view uri, UINT dataType, UINT status);
  // The images of the page that arrived so far, by URL, for the renderer.
  ResourceLoader& ArrivedImages() { return arrivedImages_; }
  void ForgetArrivedImages() {
    arrivedImages_.images.clear();
    arrivedImages_.asked.clear();
  }

 private:
  struct Open {
    std::u16string uri;
    std::optional<std::string> data;
  };
  std::optional<std::string> AskHost(const std::u16string& uri, UINT dataType, Element* principal, Element* initiator,
                                     bool& discarded);
  struct Images final : ResourceLoader {
    explicit Images(ResourceFetcher& owner) : fetcher(owner) {}
    ResourceFetcher& fetcher;
    std::map<std::u16string, std::string, std::less<>> images;
    // Every image URL fetched since the page loaded, answered or not: each is asked for once.
    std::set<std::u16string, std::less<>> asked;
    std::optional<std::string> Load(std::u16string_view url, ResourceType type) override;
  };
  void AnnounceLoaded(const std::u16string& uri, UINT dataType, const std::string* data, UINT status);
  void Remember(const std::u16string& uri, UINT dataType, Element* principal);
  void Keep(const std::u16string& uri, UINT dataType, const std::string& data);

  EngineHost& host_;
  std::vector<Open*> open_;
  std::vector<Pending> pending_;
  Images arrivedImages_;
};

}  // namespace hlengine
