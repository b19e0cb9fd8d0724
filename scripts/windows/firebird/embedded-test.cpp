// Checks the Windows Firebird build: opens databases with the embedded engine (no server), as
// VERSIA does, through fbclient's object API.
//   embedded-test create FILE   makes FILE with table PROOF and one row of non-ASCII text
//   embedded-test read FILE     prints PROOF's rows and whether the text is the expected one
// Exit status 0 only if everything worked (and, for read, the text matched).
#include <firebird/Interface.h>

#include <cstdio>
#include <cstring>
#include <string>

using namespace Firebird;

namespace {

// Written by both sides of the test (this program, and isql on Linux): accents, a euro sign and
// a letter outside Latin-1, in UTF-8.
const char* const kText = "Perché la città è già lì € Łódź";

IMaster* master = fb_get_master_interface();

void report(const char* what, IStatus* st) {
  char buf[1024];
  master->getUtilInterface()->formatStatus(buf, sizeof buf, st);
  std::fprintf(stderr, "%s: %s\n", what, buf);
}

std::string hex(const std::string& s) {
  std::string out;
  char b[4];
  for (unsigned char c : s) {
    std::snprintf(b, sizeof b, "%02X", c);
    out += b;
  }
  return out;
}

// The attachment's parameters: embedded engine only, SYSDBA (the engine trusts a local user
// without a password), UTF8 as the connection's character set.
IXpbBuilder* dpb(ThrowStatusWrapper* st) {
  IXpbBuilder* b = master->getUtilInterface()->getXpbBuilder(st, IXpbBuilder::DPB, nullptr, 0);
  b->insertString(st, isc_dpb_config, "Providers=Engine12");
  b->insertString(st, isc_dpb_user_name, "SYSDBA");
  b->insertString(st, isc_dpb_lc_ctype, "UTF8");
  return b;
}

int create(IProvider* prov, ThrowStatusWrapper* st, const char* file) {
  IXpbBuilder* b = dpb(st);
  b->insertInt(st, isc_dpb_sql_dialect, 3);
  IAttachment* att = prov->createDatabase(st, file, b->getBufferLength(st), b->getBuffer(st));
  ITransaction* tra = att->startTransaction(st, 0, nullptr);
  att->execute(st, tra, 0, "create table proof (id integer not null, txt varchar(100) character set utf8)",
               3, nullptr, nullptr, nullptr, nullptr);
  tra->commit(st);
  tra = att->startTransaction(st, 0, nullptr);
  std::string insert = std::string("insert into proof (id, txt) values (1, '") + kText + "')";
  att->execute(st, tra, 0, insert.c_str(), 3, nullptr, nullptr, nullptr, nullptr);
  tra->commit(st);
  att->detach(st);
  b->dispose();
  std::printf("created %s with: %s\n", file, kText);
  return 0;
}

int read(IProvider* prov, ThrowStatusWrapper* st, const char* file) {
  IXpbBuilder* b = dpb(st);
  IAttachment* att = prov->attachDatabase(st, file, b->getBufferLength(st), b->getBuffer(st));
  ITransaction* tra = att->startTransaction(st, 0, nullptr);
  IResultSet* rs = att->openCursor(st, tra, 0, "select id, txt from proof order by id", 3, nullptr,
                                   nullptr, nullptr, nullptr, 0);
  IMessageMetadata* meta = rs->getMetadata(st);
  std::string buffer(meta->getMessageLength(st), '\0');
  unsigned char* msg = reinterpret_cast<unsigned char*>(&buffer[0]);
  const unsigned idOff = meta->getOffset(st, 0), txtOff = meta->getOffset(st, 1);
  const unsigned txtNull = meta->getNullOffset(st, 1);
  int rows = 0, matches = 0;
  while (rs->fetchNext(st, msg) == IStatus::RESULT_OK) {
    int id;
    std::memcpy(&id, msg + idOff, sizeof id);
    std::string txt;
    if (*reinterpret_cast<short*>(msg + txtNull) == 0) {
      unsigned short len;
      std::memcpy(&len, msg + txtOff, sizeof len);
      txt.assign(reinterpret_cast<char*>(msg + txtOff + 2), len);
    }
    ++rows;
    const bool same = txt == kText;
    matches += same;
    std::printf("row %d: %s\n  hex %s\n  %s\n", id, txt.c_str(), hex(txt).c_str(),
                same ? "matches the expected text" : "DIFFERS from the expected text");
  }
  rs->close(st);
  meta->release();
  tra->commit(st);
  att->detach(st);
  b->dispose();
  std::printf("%d row(s), %d matching\n", rows, matches);
  return rows > 0 && matches == rows ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3 || (std::strcmp(argv[1], "create") && std::strcmp(argv[1], "read"))) {
    std::fprintf(stderr, "usage: %s create|read FILE\n", argv[0]);
    return 2;
  }
  ThrowStatusWrapper st(master->getStatus());
  IProvider* prov = master->getDispatcher();
  int rc;
  try {
    rc = std::strcmp(argv[1], "create") == 0 ? create(prov, &st, argv[2]) : read(prov, &st, argv[2]);
  } catch (const FbException& e) {
    report(argv[1], e.getStatus());
    rc = 1;
  }
  prov->release();
  st.dispose();
  return rc;
}
