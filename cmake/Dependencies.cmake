# Every third-party library comes from Debian's packages (scripts/setup).
find_package(Threads REQUIRED)
find_package(PkgConfig REQUIRED)
find_package(fmt REQUIRED)
find_package(nlohmann_json 3 REQUIRED)
find_package(SQLite3 REQUIRED)
find_package(OpenSSL REQUIRED)
find_package(CURL REQUIRED)

pkg_check_modules(PCRE2 REQUIRED IMPORTED_TARGET libpcre2-8)
pkg_check_modules(ICU REQUIRED IMPORTED_TARGET icu-uc icu-i18n)
pkg_check_modules(HTTPLIB REQUIRED IMPORTED_TARGET cpp-httplib)
pkg_check_modules(TEXTCAT REQUIRED IMPORTED_TARGET libexttextcat)
pkg_check_modules(SENTENCEPIECE REQUIRED IMPORTED_TARGET sentencepiece)
# Language-pipeline archives fetched into the per-user cache are unpacked with it.
pkg_check_modules(LIBARCHIVE REQUIRED IMPORTED_TARGET libarchive)
# Markdown of LLM answers and of result cells becomes HTML through it.
pkg_check_modules(CMARK REQUIRED IMPORTED_TARGET libcmark-gfm)
# The document corpus: PDF text, and the XML inside Office files and web pages.
pkg_check_modules(POPPLER REQUIRED IMPORTED_TARGET poppler-cpp)
pkg_check_modules(LIBXML2 REQUIRED IMPORTED_TARGET libxml-2.0)
# Signed bearer tokens (HS256) with which the system calls its own routes.
pkg_check_modules(JWT REQUIRED IMPORTED_TARGET libjwt)
# OpenAPI documents written in YAML.
pkg_check_modules(YAMLCPP REQUIRED IMPORTED_TARGET yaml-cpp)
# Time zones of the IANA database (Debian's tzdata) for the date normaliser.
# Linked by name: the package's CMake target would put its definitions on
# every source of the library, not only on the one that includes date/tz.h.
find_library(DATE_TZ_LIB date-tz REQUIRED)
set(DATE_TZ_DEFINITIONS "USE_OS_TZDB=1;HAS_STRING_VIEW=1;ONLY_C_LOCALE=1")

# SOCI 4.0 ships no CMake package: link its libraries by name.
find_path(SOCI_INCLUDE_DIR soci/soci.h REQUIRED)
find_library(SOCI_CORE soci_core REQUIRED)
find_library(SOCI_POSTGRESQL soci_postgresql REQUIRED)
find_library(SOCI_MYSQL soci_mysql REQUIRED)
find_library(SOCI_ODBC soci_odbc REQUIRED)
add_library(soci_all INTERFACE)
target_include_directories(soci_all SYSTEM INTERFACE ${SOCI_INCLUDE_DIR} /usr/include/postgresql /usr/include/mariadb)
find_library(PQ_LIB pq REQUIRED)
find_library(MARIADB_LIB mariadb REQUIRED)
find_library(ODBC_LIB odbc REQUIRED)
target_link_libraries(soci_all INTERFACE ${SOCI_POSTGRESQL} ${SOCI_MYSQL} ${SOCI_ODBC} ${SOCI_CORE}
                      ${PQ_LIB} ${MARIADB_LIB} ${ODBC_LIB} ${CMAKE_DL_LIBS})

# Tests and benchmarks drive some of these libraries directly (a SQLite file,
# a tar archive, a local HTTP server, a sentence-piece model); with shared
# libraries of our own they link what they use themselves.
add_library(third_party_direct INTERFACE)
target_link_libraries(third_party_direct INTERFACE nlohmann_json::nlohmann_json PkgConfig::HTTPLIB OpenSSL::SSL
                      OpenSSL::Crypto SQLite::SQLite3 soci_all PkgConfig::LIBARCHIVE CURL::libcurl PkgConfig::PCRE2
                      PkgConfig::ICU PkgConfig::SENTENCEPIECE PkgConfig::TEXTCAT)

if(ZEMBROTA_TESTS)
  find_package(GTest REQUIRED)
endif()
if(ZEMBROTA_BENCH)
  find_package(benchmark REQUIRED)
endif()
