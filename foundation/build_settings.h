#pragma once

// Settings chosen per build (CMake cache variables QUILLNET_*); the code reads them through Configuration.
namespace Quillnet::BuildSettings {

extern const char* const kBackendHost;   // host[:port] of the backend
extern const char* const kSocketHost;    // host[:port] of the game socket server
extern const char* const kApiToken;      // static API token; empty: environment, then kApiTokenFile
extern const char* const kApiTokenFile;  // file holding the token when none is set
extern const char* const kCaFile;        // extra trusted CA certificate; empty: the system store only
extern const char* const kFilesDir;      // folder of the files shipped with the app

}  // namespace Quillnet::BuildSettings
