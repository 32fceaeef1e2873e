#!/usr/bin/python3
"""Writes the field-by-field copies between the message objects and the schema messages.

Usage: sigfieldgen.py signalling.proto out.h

For every message PBx of the schema, with C x as its object (PBSigLoginReq <-> CSigLoginReq,
PBLUserInfo <-> CLUserInfo), it writes ToPb, FromPb, VisitFields, and SigWireSize/SigWireWrite,
which encode the object straight into protobuf's wire format (the bytes SerializeToArray gives
for ToPb's message: proto3, fields in number order, defaults left out). Fields go by name; a
schema field that the object lacks (or the reverse, for ToPb) is a compile error.
"""
import re
import sys

FIELD = re.compile(r'(repeated\s+)?(\w+)\s+(\w+)\s*=\s*(\d+)\s*;')
KIND = {'string': 'Text', 'bytes': 'Bytes', 'uint32': 'U32', 'uint64': 'U64', 'bool': 'Bool'}


def messages(text):
    text = re.sub(r'//[^\n]*', '', text)
    for name, body in re.findall(r'message\s+(\w+)\s*\{([^}]*)\}', text):
        fields = [(bool(r), t, n, int(num)) for r, t, n, num in FIELD.findall(body)]
        yield name, sorted(fields, key=lambda f: f[3])


def obj(pb_name):
    return 'C' + pb_name[2:]


def to_pb(name, fields):
    # pb arrives cleared (the encoder's message, or a new list element), so an empty string is
    # already in place and skipping it saves a call.
    out = [f'inline void ToPb(const {obj(name)} &o, signalprotocol::{name} &pb)', '{']
    for repeated, type_, field, _ in fields:
        acc = field.lower()
        if repeated:
            out.append(f'    for (const auto &r : o.{field})')
            out.append('        if (r)')
            out.append(f'            ToPb(*r, *pb.add_{acc}());')
        elif type_ in ('string', 'bytes'):
            out.append(f'    if (!o.{field}.empty())')
            out.append(f'        pb.set_{acc}(o.{field});')
        else:
            out.append(f'    pb.set_{acc}(o.{field});')
    out.append('}')
    return out


def from_pb(name, fields):
    # Takes the strings out of the parsed message instead of copying them; the message is cleared
    # before its next use. A non-empty field of a parsed message is a string the message owns, so
    # moving it out through the accessor is sound and spares mutable_x()'s checks; an empty one is
    # not touched (it may be the shared default).
    out = [f'inline void FromPb(signalprotocol::{name} &pb, {obj(name)} &o)', '{']
    for repeated, type_, field, _ in fields:
        acc = field.lower()
        if repeated:
            out.append(f'    for (auto &e : *pb.mutable_{acc}()) {{')
            out.append(f'        o.{field}.push_back(std::make_shared<{obj(type_)}>());')
            out.append(f'        FromPb(e, *o.{field}.back());')
            out.append('    }')
        elif type_ in ('string', 'bytes'):
            out.append(f'    if (pb.{acc}().empty())')
            out.append(f'        o.{field}.clear();')
            out.append('    else')
            out.append(f'        o.{field} = std::move(const_cast<std::string &>(pb.{acc}()));')
        else:  # numbers keep the object's width: the 16-bit version fields take the low half
            out.append(f'    o.{field} = static_cast<decltype(o.{field})>(pb.{acc}());')
    out.append('}')
    return out


def tag_bytes(number, wire_type):
    value = (number << 3) | wire_type
    out = []
    while True:
        byte = value & 0x7F
        value >>= 7
        if value:
            out.append(byte | 0x80)
        else:
            out.append(byte)
            return out


def scalar_type(type_):
    return 'uint64_t' if type_ == 'uint64' else 'uint32_t'


def wire_size(name, fields):
    out = [f'inline size_t SigWireSize(const {obj(name)} &o)', '{', '    size_t n = 0;']
    for repeated, type_, field, num in fields:
        tag = len(tag_bytes(num, 2 if repeated or type_ in ('string', 'bytes') else 0))
        if repeated:
            out.append(f'    for (const auto &r : o.{field}) {{')
            out.append('        if (!r)')
            out.append('            continue;')
            out.append('        const size_t e = SigWireSize(*r);')
            out.append(f'        n += {tag} + sigVarintSize(e) + e;')
            out.append('    }')
        elif type_ in ('string', 'bytes'):
            out.append(f'    if (!o.{field}.empty())')
            out.append(f'        n += {tag} + sigVarintSize(o.{field}.size()) + o.{field}.size();')
        elif type_ == 'bool':
            out.append(f'    if (o.{field})')
            out.append(f'        n += {tag} + 1;')
        else:
            out.append(f'    if (const auto v = static_cast<{scalar_type(type_)}>(o.{field}))')
            out.append(f'        n += {tag} + sigVarintSize(v);')
    out += ['    return n;', '}']
    return out


def wire_write(name, fields):
    out = [f'inline uint8_t *SigWireWrite(const {obj(name)} &o, uint8_t *p)', '{']
    for repeated, type_, field, num in fields:
        tag = ', '.join(f'0x{b:02X}' for b in tag_bytes(num, 2 if repeated or type_ in ('string', 'bytes') else 0))
        if repeated:
            out.append(f'    for (const auto &r : o.{field}) {{')
            out.append('        if (!r)')
            out.append('            continue;')
            out.append(f'        p = sigPutBytes(p, {{ {tag} }});')
            out.append('        p = SigWireWrite(*r, sigPutVarint(p, SigWireSize(*r)));')
            out.append('    }')
        elif type_ in ('string', 'bytes'):
            out.append(f'    if (!o.{field}.empty()) {{')
            if type_ == 'string':  # the runtime's own check: logs invalid UTF-8, writes it anyway
                out.append('        google::protobuf::internal::WireFormatLite::VerifyUtf8String(o.'
                           f'{field}.data(), int(o.{field}.size()),')
                out.append('            google::protobuf::internal::WireFormatLite::SERIALIZE, '
                           f'"signalprotocol.{name}.{field}");')
            out.append(f'        p = sigPutText(sigPutBytes(p, {{ {tag} }}), o.{field});')
            out.append('    }')
        elif type_ == 'bool':
            out.append(f'    if (o.{field})')
            out.append(f'        p = sigPutBytes(p, {{ {tag}, 0x01 }});')
        else:
            out.append(f'    if (const auto v = static_cast<{scalar_type(type_)}>(o.{field}))')
            out.append(f'        p = sigPutVarint(sigPutBytes(p, {{ {tag} }}), v);')
    out += ['    return p;', '}']
    return out


def visit(name, fields):
    out = ['template<class Obj, class V>',
           f'auto VisitFields(Obj &o, V &&v) -> SigIfObj<Obj, {obj(name)}>', '{']
    for repeated, type_, field, num in fields:
        kind = 'List' if repeated else KIND[type_]
        out.append(f'    v("{field}", {num}, SigFieldKind::{kind}, o.{field});')
    out.append('}')
    return out


def main(proto, target):
    with open(proto, encoding='utf-8') as f:
        found = list(messages(f.read()))
    lines = ['// Generated from signalling.proto by sigfieldgen.py; do not edit.', '#pragma once',
             '#include "signalling.pb.h"', '#include "sigmsg.h"', '',
             '#include <google/protobuf/wire_format_lite.h>', '', '#include <cstring>',
             '#include <initializer_list>', '#include <memory>',
             '#include <type_traits>', '#include <utility>', '',
             'enum class SigFieldKind { Text, Bytes, U32, U64, Bool, List };',
             '// VisitFields(object, v) calls v(name, number, kind, field) for every field in',
             '// field-number order; the object may be const.',
             'template<class Obj, class Want>',
             'using SigIfObj = std::enable_if_t<std::is_same_v<std::remove_const_t<Obj>, Want>>;', '',
             '// Varints and raw bytes of the wire format; p has room (SigWireSize said how much).',
             'inline size_t sigVarintSize(uint64_t v)',
             '{',
             '    size_t n = 1;',
             '    for (; v >= 0x80; v >>= 7)',
             '        ++n;',
             '    return n;',
             '}',
             'inline uint8_t *sigPutVarint(uint8_t *p, uint64_t v)',
             '{',
             '    for (; v >= 0x80; v >>= 7)',
             '        *p++ = uint8_t(v | 0x80);',
             '    *p++ = uint8_t(v);',
             '    return p;',
             '}',
             'inline uint8_t *sigPutBytes(uint8_t *p, std::initializer_list<uint8_t> bytes)',
             '{',
             '    for (uint8_t b : bytes)',
             '        *p++ = b;',
             '    return p;',
             '}',
             'inline uint8_t *sigPutText(uint8_t *p, const std::string &text)',
             '{',
             '    p = sigPutVarint(p, text.size());',
             '    std::memcpy(p, text.data(), text.size());',
             '    return p + text.size();',
             '}', '']
    # element messages first: the list copies call them
    found.sort(key=lambda m: m[0].startswith('PBSig'))
    for name, fields in found:
        for part in (to_pb, from_pb, visit, wire_size, wire_write):
            lines += part(name, fields) + ['']
    with open(target, 'w', encoding='utf-8') as f:
        f.write('\n'.join(lines))


if __name__ == '__main__':
    main(sys.argv[1], sys.argv[2])
