// `--roundtrip`: find the declarations, parse, print twice (as parsed, and
// with every group rebuilt from its node), compare token by token.
#include "roundtrip.h"

#include <algorithm>
#include <filesystem>
#include <system_error>
#include <utility>

#include "input.h"
#include "platform/syntax/syntax.h"

namespace tarvex::cli {

namespace {

namespace fs = std::filesystem;

// A plain identifier spelled `word`.
bool is_word(const TokenTree& t, std::string_view word) {
  const Ident* id = t.ident();
  return id && id->is(word);
}

// The punctuation character `c`.
bool is_punct(const TokenTree& t, char c) {
  const Punct* p = t.punct();
  return p && p->ch == c;
}

// A group with delimiter `d`.
bool is_group(const TokenTree& t, Delimiter d) {
  const Group* g = t.group();
  return g && g->delimiter == d;
}

// `union` is a keyword only in `union Name {`, `union Name<` and
// `union Name where`.
bool starts_union(const TokenStream& ts, std::size_t i) {
  if (i + 2 >= ts.size() || !ts[i + 1].ident()) return false;
  const TokenTree& after = ts[i + 2];
  return is_group(after, Delimiter::Brace) || is_punct(after, '<') || is_word(after, "where");
}

// The first token of the declaration whose keyword is at `kw`: back over
// the visibility, then over outer attributes (`#` and a bracket group; an
// inner attribute has a `!` between them and ends the walk).
std::size_t declaration_begin(const TokenStream& ts, std::size_t kw) {
  std::size_t i = kw;
  if (i >= 2 && is_group(ts[i - 1], Delimiter::Parenthesis) && is_word(ts[i - 2], "pub")) {
    i -= 2;
  } else if (i >= 1 && is_word(ts[i - 1], "pub")) {
    i -= 1;
  }
  while (i >= 2 && is_group(ts[i - 1], Delimiter::Bracket) && is_punct(ts[i - 2], '#')) {
    i -= 2;
  }
  return i;
}

// One past the last token of the declaration whose keyword is at `kw`: the
// first `;` or brace group outside the generic parameters (`<` .. `>`,
// counted so that a const default `{ N }` does not end it; `->` is no
// closing angle).
std::size_t declaration_end(const TokenStream& ts, std::size_t kw) {
  int angle = 0;
  for (std::size_t i = kw + 1; i < ts.size(); ++i) {
    const TokenTree& t = ts[i];
    if (const Punct* p = t.punct()) {
      if (p->ch == '<') {
        ++angle;
      } else if (p->ch == '>') {
        const Punct* prev = ts[i - 1].punct();
        bool arrow = prev && prev->ch == '-' && prev->joint();
        if (!arrow && angle > 0) --angle;
      } else if (p->ch == ';' && angle == 0) {
        return i + 1;
      }
    } else if (angle == 0 && is_group(t, Delimiter::Brace)) {
      return i + 1;
    }
  }
  return ts.size();
}

// The declarations of one module's tokens, then of its inline `mod x { }`
// blocks.
void find_in(const TokenStream& ts, std::vector<Declaration>& out) {
  for (std::size_t i = 0; i < ts.size(); ++i) {
    const Ident* id = ts[i].ident();
    if (!id || id->raw) continue;
    if (id->text == "mod") {
      if (i + 2 < ts.size() && ts[i + 1].ident() && is_group(ts[i + 2], Delimiter::Brace)) {
        find_in(ts[i + 2].group()->stream(), out);
        i += 2;
      }
      continue;
    }
    bool decl =
        id->text == "struct" || id->text == "enum" || (id->text == "union" && starts_union(ts, i));
    if (!decl) continue;
    Declaration d;
    d.tokens = &ts;
    d.begin = declaration_begin(ts, i);
    d.end = declaration_end(ts, i);
    out.push_back(d);
    i = d.end - 1;
  }
}

// Forgets every group of a node as parsed, so that printing builds each one
// from the node's children with nothing to hand back. What is printed then
// shows what every printer makes of the tree.
struct Toucher {
  void path(Path& p) {
    for (PathSegment& seg : p.segments.items) {
      if (AngleBracketedArgs* a = get_if<AngleBracketedArgs>(&seg.args)) angle(*a);
      if (ParenthesizedArgs* a = get_if<ParenthesizedArgs>(&seg.args)) {
        a->paren.source.reset();
        for (Type& t : a->inputs.items) type(t);
        ret(a->output);
      }
    }
  }
  void ret(ReturnType& r) {
    if (r.ty) type(**r.ty);
  }
  void angle(AngleBracketedArgs& a) {
    for (GenericArgument& arg : a.args.items) {
      if (Type* t = get_if<Type>(&arg)) type(*t);
      if (AssocType* t = get_if<AssocType>(&arg)) {
        if (t->generics) angle(*t->generics);
        type(*t->ty);
      }
      if (AssocConst* c = get_if<AssocConst>(&arg)) {
        if (c->generics) angle(*c->generics);
      }
      if (Box<Constraint>* boxed = get_if<Box<Constraint>>(&arg)) {
        Constraint* c = &**boxed;
        if (c->generics) angle(*c->generics);
        bounds(c->bounds);
      }
    }
  }
  void lifetimes(BoundLifetimes& b) {
    for (LifetimeParam& p : b.lifetimes.items) attrs(p.attrs);
  }
  void bounds(Punctuated<TypeParamBound>& list) {
    for (TypeParamBound& b : list.items) {
      if (TraitBound* t = get_if<TraitBound>(&b)) {
        if (t->paren) t->paren->source.reset();
        if (t->lifetimes) lifetimes(*t->lifetimes);
        path(t->path);
      }
    }
  }
  void type(Type& ty) {
    visit([this](auto& t) { one(t); }, ty);
  }
  void one(TypeArray& t) {
    t.bracket.source.reset();
    type(*t.elem);
  }
  void one(Box<TypeBareFn>& t) { one(*t); }
  void one(TypeBareFn& t) {
    if (t.lifetimes) lifetimes(*t.lifetimes);
    t.paren.source.reset();
    for (BareFnArg& a : t.inputs.items) {
      attrs(a.attrs);
      type(*a.ty);
    }
    if (t.variadic) attrs(t.variadic->attrs);
    ret(t.output);
  }
  void one(TypeGroup& t) {
    t.group.source.reset();
    type(*t.elem);
  }
  void one(TypeImplTrait& t) { bounds(t.bounds); }
  void one(TypeInfer&) {}
  void one(TypeMacro& t) { path(t.path); }
  void one(TypeNever&) {}
  void one(TypeParen& t) {
    t.paren.source.reset();
    type(*t.elem);
  }
  void one(TypePath& t) {
    if (t.qself) type(*t.qself->ty);
    path(t.path);
  }
  void one(TypePtr& t) { type(*t.elem); }
  void one(TypeReference& t) { type(*t.elem); }
  void one(TypeSlice& t) {
    t.bracket.source.reset();
    type(*t.elem);
  }
  void one(TypeTraitObject& t) { bounds(t.bounds); }
  void one(TypeTuple& t) {
    t.paren.source.reset();
    for (Type& e : t.elems.items) type(e);
  }
  void one(TypeVerbatim&) {}

  void attrs(List<Attribute>& list) {
    for (Attribute& a : list) {
      a.bracket.source.reset();
      if (Path* p = get_if<Path>(&a.meta)) path(*p);
      if (MetaList* l = get_if<MetaList>(&a.meta)) path(l->path);
      if (MetaNameValue* nv = get_if<MetaNameValue>(&a.meta)) path(nv->path);
    }
  }
  void generics(Generics& g) {
    for (GenericParam& p : g.params.items) {
      if (LifetimeParam* l = get_if<LifetimeParam>(&p)) attrs(l->attrs);
      if (TypeParam* t = get_if<TypeParam>(&p)) {
        attrs(t->attrs);
        bounds(t->bounds);
        if (t->default_type) type(*t->default_type);
      }
      if (ConstParam* c = get_if<ConstParam>(&p)) {
        attrs(c->attrs);
        type(c->ty);
      }
    }
    if (g.where_clause) {
      for (WherePredicate& w : g.where_clause->predicates.items) {
        if (PredicateType* t = get_if<PredicateType>(&w)) {
          if (t->lifetimes) lifetimes(*t->lifetimes);
          type(t->bounded_ty);
          bounds(t->bounds);
        }
      }
    }
  }
  void fields(Fields& f) {
    if (FieldsNamed* n = get_if<FieldsNamed>(&f)) n->brace.source.reset();
    if (FieldsUnnamed* u = get_if<FieldsUnnamed>(&f)) u->paren.source.reset();
    if (Punctuated<Field>* list = f.list()) {
      for (Field& field : list->items) {
        attrs(field.attrs);
        type(field.ty);
      }
    }
  }
  void input(DeriveInput& d) {
    attrs(d.attrs);
    generics(d.generics);
    if (DataStruct* s = get_if<DataStruct>(&d.data)) fields(s->fields);
    if (DataEnum* e = get_if<DataEnum>(&d.data)) {
      e->brace.source.reset();
      for (Variant& v : e->variants.items) {
        attrs(v.attrs);
        fields(v.fields);
      }
    }
    if (DataUnion* u = get_if<DataUnion>(&d.data)) {
      Fields f(u->fields);
      fields(f);
      u->fields = get<FieldsNamed>(std::move(f));
    }
  }
};

// One token as a report names it: identifier `a`, `:` (joint), group `(..)`.
std::string describe(const TokenTree& t) {
  if (const Ident* id = t.ident()) return "identifier `" + id->written() + "`";
  if (const Punct* p = t.punct()) {
    return std::string("`") + p->ch + "`" + (p->joint() ? " (joint)" : " (alone)");
  }
  if (const Literal* lit = t.literal()) return "literal `" + lit->text() + "`";
  switch (t.group()->delimiter) {
    case Delimiter::Parenthesis:
      return "group `(..)`";
    case Delimiter::Brace:
      return "group `{..}`";
    case Delimiter::Bracket:
      return "group `[..]`";
    case Delimiter::None:
      return "invisible group";
  }
  return "group";
}

// How two single tokens differ (groups by delimiter and span only), or
// empty when they agree.
std::string token_difference(const TokenTree& want, const TokenTree& got) {
  if (want.index() != got.index() || want.span() != got.span()) {
    return "expected " + describe(want) + ", printed " + describe(got);
  }
  bool same = true;
  if (const Ident* id = want.ident()) {
    same = id->text == got.ident()->text && id->raw == got.ident()->raw;
  } else if (const Punct* p = want.punct()) {
    same = p->ch == got.punct()->ch && p->spacing == got.punct()->spacing;
  } else if (const Literal* lit = want.literal()) {
    same = lit->text() == got.literal()->text();
  } else {
    same = want.group()->delimiter == got.group()->delimiter;
  }
  if (!same) return "expected " + describe(want) + ", printed " + describe(got);
  return "";
}

// A difference between two token lists: where (a span of the expected
// side) and what.
struct Mismatch {
  Span span = kCallSite;
  std::string message;
};

// Compares two streams token by token, groups included (with an explicit
// stack, so deep input costs no recursion). `fallback` is the span to report
// when the printed tokens run past the end of everything expected.
std::optional<Mismatch> compare(const TokenStream& want, const TokenStream& got, Span fallback) {
  struct Frame {
    const TokenStream* want;
    const TokenStream* got;
    std::size_t i;
    Span end;
  };
  std::vector<Frame> stack{{&want, &got, 0, fallback}};
  while (!stack.empty()) {
    Frame& f = stack.back();
    if (f.i >= f.want->size() || f.i >= f.got->size()) {
      if (f.want->size() != f.got->size()) {
        if (f.i < f.want->size()) {
          return Mismatch{(*f.want)[f.i].span(),
                          "missing " + describe((*f.want)[f.i]) + " in the printed tokens"};
        }
        return Mismatch{f.end, "extra " + describe((*f.got)[f.i]) + " in the printed tokens"};
      }
      stack.pop_back();
      continue;
    }
    const TokenTree& a = (*f.want)[f.i];
    const TokenTree& b = (*f.got)[f.i];
    ++f.i;
    std::string diff = token_difference(a, b);
    if (!diff.empty()) return Mismatch{a.span(), diff};
    if (const Group* g = a.group()) {
      stack.push_back(Frame{&g->stream(), &b.group()->stream(), 0, g->span});
    }
  }
  return std::nullopt;
}

// `NAME:LINE:COL` of a span (the file's start for a span the map does not know).
std::string position(const std::string& name, const SourceMap& map, Span span) {
  std::optional<Location> loc = map.locate(span);
  if (!loc) return name + ":1:1";
  return name + ":" + std::to_string(loc->line) + ":" + std::to_string(loc->column);
}

// The files to read: each path named that is a file, and every `.rs` file
// under each directory, sorted; a path that cannot be read is reported.
std::vector<std::string> rust_files(const std::vector<std::string>& paths, std::ostream& out,
                                    bool& ok) {
  std::vector<std::string> files;
  for (const std::string& p : paths) {
    std::error_code ec;
    fs::file_status st = fs::status(p, ec);
    if (ec || !fs::exists(st)) {
      // A link loop says so; anything else that does not exist is missing.
      std::string why = ec ? ec.message() : "no such file or directory";
      if (!why.empty() && why[0] >= 'A' && why[0] <= 'Z') why[0] = static_cast<char>(why[0] + 32);
      out << p << ": cannot read: " << why << "\n";
      ok = false;
      continue;
    }
    if (!fs::is_directory(st)) {
      files.push_back(p);
      continue;
    }
    // Links to directories are not followed, so a link cycle cannot make the
    // walk endless.
    auto options = fs::directory_options::skip_permission_denied;
    for (fs::recursive_directory_iterator it(p, options, ec), end; !ec && it != end;
         it.increment(ec)) {
      std::error_code fec;
      if (it->is_regular_file(fec) && it->path().extension() == ".rs") {
        files.push_back(it->path().string());
      }
    }
    if (ec) {
      out << p << ": cannot read: " << ec.message() << "\n";
      ok = false;
    }
  }
  std::sort(files.begin(), files.end());
  files.erase(std::unique(files.begin(), files.end()), files.end());
  return files;
}

}  // namespace

std::vector<Declaration> find_declarations(const TokenStream& file) {
  std::vector<Declaration> out;
  find_in(file, out);
  return out;
}

void roundtrip_source(const std::string& name, const std::string& text, std::ostream& out,
                      RoundtripCounts& counts) {
  SourceMap map;
  std::uint32_t file = map.add_file(name);
  Result<TokenStream> lexed = lex(text, map, file);
  if (!lexed.ok()) {
    out << position(name, map, lexed.error().first().start)
        << ": skipped (does not lex): " << lexed.error().first().text << "\n";
    ++counts.skipped_files;
    return;
  }
  for (const Declaration& d : find_declarations(*lexed)) {
    auto first = d.tokens->begin() + static_cast<std::ptrdiff_t>(d.begin);
    TokenStream tokens(first, d.tokens->begin() + static_cast<std::ptrdiff_t>(d.end));
    Span where = tokens.front().span();
    Result<DeriveInput> parsed = parse_all<DeriveInput>(tokens, parse_derive_input);
    if (!parsed.ok()) {
      Span at = parsed.error().first().start;
      out << position(name, map, at == kCallSite ? where : at)
          << ": failed to parse: " << parsed.error().first().text << "\n";
      ++counts.failed;
      continue;
    }
    std::optional<Mismatch> diff = compare(tokens, tokens_of(*parsed), where);
    const char* how = "as parsed";
    if (!diff) {
      Toucher().input(*parsed);
      diff = compare(tokens, tokens_of(*parsed), where);
      how = "rebuilt";
    }
    if (diff) {
      out << position(name, map, diff->span == kCallSite ? where : diff->span)
          << ": round trip differs (" << how << "): " << diff->message << "\n";
      ++counts.failed;
      continue;
    }
    ++counts.passed;
  }
}

int run_roundtrip(const std::vector<std::string>& paths, std::ostream& out) {
  bool paths_ok = true;
  std::vector<std::string> files = rust_files(paths, out, paths_ok);
  RoundtripCounts counts;
  for (const std::string& f : files) {
    Input input = read_file(f);
    if (!input.text) {
      out << f << ": " << input.error << "\n";
      paths_ok = false;
      continue;
    }
    roundtrip_source(f, *input.text, out, counts);
  }
  if (counts.skipped_files > 0) {
    out << counts.skipped_files << " files skipped (do not lex)\n";
  }
  out << counts.passed << " passed, " << counts.failed << " failed\n";
  if (counts.failed > 0) return 1;
  return paths_ok ? 0 : 2;
}

}  // namespace tarvex::cli
