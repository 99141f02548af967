#!/usr/bin/env python3
"""Makes the chain matrix of the path-validation tests into the folder given: one sub-folder per case
with root.pem (the trust anchor), untrusted.pem (the certificates between) and cert.pem, and a file
cases.txt with one line per case: name, then the extra openssl verify options."""
import datetime
import os
import sys

from cryptography import x509
from cryptography.x509 import ocsp
from cryptography.hazmat.primitives import hashes, serialization
from cryptography.hazmat.primitives.asymmetric import ec
from cryptography.x509.oid import NameOID, ObjectIdentifier

NOW = datetime.datetime.utcnow().replace(microsecond=0)
DAY = datetime.timedelta(days=1)
P1 = "1.3.6.1.4.1.55555.1.1"
P2 = "1.3.6.1.4.1.55555.1.2"
ANY = "2.5.29.32.0"


def name(*parts):
    attrs = []
    for part in parts:
        key, value = part.split("=", 1)
        attrs.append(x509.NameAttribute({"C": NameOID.COUNTRY_NAME, "O": NameOID.ORGANIZATION_NAME,
                                         "CN": NameOID.COMMON_NAME}[key], value))
    return x509.Name(attrs)


class Ca:
    def __init__(self, subject, key, cert):
        self.subject, self.key, self.cert = subject, key, cert


def der_oid(dotted):
    parts = [int(p) for p in dotted.split(".")]
    body = bytes([parts[0] * 40 + parts[1]])
    for p in parts[2:]:
        chunk = [p & 0x7F]
        p >>= 7
        while p:
            chunk.insert(0, 0x80 | (p & 0x7F))
            p >>= 7
        body += bytes(chunk)
    return b"\x06" + bytes([len(body)]) + body


def der_seq(body):
    return b"\x30" + bytes([len(body)]) + body


def make(subject, issuer, serial, ca=False, pathlen=None, key_usage="ca", policies=None, extra=(), not_before=None,
         not_after=None, san=None, constraints=None):
    key = ec.generate_private_key(ec.SECP256R1())
    issuer_key = issuer.key if issuer else key
    issuer_name = issuer.subject if issuer else subject
    builder = (x509.CertificateBuilder().subject_name(subject).issuer_name(issuer_name).public_key(key.public_key())
               .serial_number(serial).not_valid_before(not_before or NOW - 10 * DAY)
               .not_valid_after(not_after or NOW + 3650 * DAY))
    if ca is not None:
        builder = builder.add_extension(x509.BasicConstraints(ca=ca, path_length=pathlen), critical=True)
    if key_usage == "ca":
        builder = builder.add_extension(x509.KeyUsage(False, False, False, False, False, True, True, False, False), True)
    elif key_usage == "sign-only":
        builder = builder.add_extension(x509.KeyUsage(True, False, False, False, False, False, False, False, False), True)
    elif key_usage == "non-repudiation":
        builder = builder.add_extension(x509.KeyUsage(False, True, False, False, False, False, False, False, False), True)
    elif key_usage == "user":
        builder = builder.add_extension(x509.KeyUsage(True, True, True, False, False, False, False, False, False), True)
    builder = builder.add_extension(x509.SubjectKeyIdentifier.from_public_key(key.public_key()), False)
    if issuer:
        builder = builder.add_extension(x509.AuthorityKeyIdentifier.from_issuer_public_key(issuer.key.public_key()), False)
    if policies:
        builder = builder.add_extension(
            x509.CertificatePolicies([x509.PolicyInformation(ObjectIdentifier(p), None) for p in policies]), False)
    if san:
        builder = builder.add_extension(x509.SubjectAlternativeName(san), False)
    if constraints:
        builder = builder.add_extension(constraints, True)
    for oid, value, critical in extra:
        builder = builder.add_extension(x509.UnrecognizedExtension(ObjectIdentifier(oid), value), critical)
    cert = builder.sign(issuer_key, hashes.SHA256())
    return Ca(subject, key, cert)


def pem(cert):
    return cert.public_bytes(serialization.Encoding.PEM)


def flip_signature(cert):
    der = bytearray(cert.public_bytes(serialization.Encoding.DER))
    der[-10] ^= 0x01
    return x509.load_der_x509_certificate(bytes(der))


def main(out):
    os.makedirs(out, exist_ok=True)
    root = make(name("O=Vellicor Test", "CN=Chain Root"), None, 1, ca=True, policies=[ANY])
    other_root = make(name("O=Vellicor Test", "CN=Other Root"), None, 2, ca=True)
    leaf_name = name("O=Vellicor Test", "CN=leaf")
    user_san = [x509.DNSName("host.good.example"), x509.RFC822Name("leaf@good.example")]

    def inter(serial, **kw):
        kw.setdefault("ca", True)
        kw.setdefault("policies", [ANY])
        return make(name("O=Vellicor Test", "CN=Intermediate %d" % serial), root, serial, **kw)

    def leaf(issuer, serial, **kw):
        kw.setdefault("ca", False)
        kw.setdefault("key_usage", "user")
        kw.setdefault("policies", [P1])
        kw.setdefault("san", user_san)
        return make(kw.pop("subject", leaf_name), issuer, serial, **kw)

    good_inter = inter(10, pathlen=0)
    mapping = der_seq(der_seq(der_oid(P1) + der_oid(P2)))
    mapping_inter = inter(11, policies=[P1], extra=[("2.5.29.33", mapping, True)])
    inhibit_inter = inter(12, extra=[("2.5.29.54", b"\x02\x01\x00", True)])
    cases = []

    def case(label, certificate, chain, anchor=root, options="", untrusted_root=False):
        folder = os.path.join(out, label)
        os.makedirs(folder, exist_ok=True)
        with open(os.path.join(folder, "root.pem"), "wb") as f:
            f.write(pem(anchor.cert))
        with open(os.path.join(folder, "untrusted.pem"), "wb") as f:
            f.write(b"".join(pem(c.cert) for c in chain) + (pem(root.cert) if untrusted_root else b""))
        with open(os.path.join(folder, "cert.pem"), "wb") as f:
            f.write(pem(certificate))
        cases.append(label + ("\t" + options if options else ""))

    case("good", leaf(good_inter, 100).cert, [good_inter])
    case("good-mapped-policy", leaf(mapping_inter, 101, policies=[P2]).cert, [mapping_inter],
         options="-explicit_policy -policy " + P1)
    case("expired", leaf(good_inter, 102, not_before=NOW - 30 * DAY, not_after=NOW - 2 * DAY).cert, [good_inter])
    case("not-yet-valid", leaf(good_inter, 103, not_before=NOW + 2 * DAY).cert, [good_inter])
    case("bad-signature", flip_signature(leaf(good_inter, 104).cert), [good_inter])
    case("missing-intermediate", leaf(good_inter, 105).cert, [])
    case("untrusted-root", leaf(good_inter, 106).cert, [good_inter], anchor=other_root, untrusted_root=True)
    inter2 = make(name("O=Vellicor Test", "CN=Below Pathlen"), good_inter, 107, ca=True)
    case("path-length", leaf(inter2, 108).cert, [good_inter, inter2])
    no_ca = inter(13, ca=False)
    case("ca-flag-missing", leaf(no_ca, 109).cert, [no_ca])
    no_sign = inter(14, key_usage="sign-only")
    case("key-cert-sign-missing", leaf(no_sign, 110).cert, [no_sign])
    case("unknown-critical", leaf(good_inter, 111, extra=[("1.3.6.1.4.1.55555.9", b"\x05\x00", True)]).cert,
         [good_inter])
    case("policy-required-absent", leaf(good_inter, 112, policies=None).cert, [good_inter], options="-explicit_policy")
    case("inhibit-any-policy", leaf(inhibit_inter, 113, policies=[ANY]).cert, [inhibit_inter], options="-explicit_policy")

    def nc_inter(serial, permitted=None, excluded=None):
        return inter(serial, constraints=x509.NameConstraints(permitted_subtrees=permitted, excluded_subtrees=excluded))

    dns_permit = nc_inter(15, permitted=[x509.DNSName("good.example")])
    case("dns-permitted-ok", leaf(dns_permit, 114, san=[x509.DNSName("host.good.example")]).cert, [dns_permit])
    case("dns-not-permitted", leaf(dns_permit, 115, san=[x509.DNSName("host.evil.test")]).cert, [dns_permit])
    dns_exclude = nc_inter(16, excluded=[x509.DNSName("bad.example")])
    case("dns-excluded", leaf(dns_exclude, 116, san=[x509.DNSName("x.bad.example")]).cert, [dns_exclude])
    mail_permit = nc_inter(17, permitted=[x509.RFC822Name(".example.org")])
    case("email-permitted-ok", leaf(mail_permit, 117, san=[x509.RFC822Name("a@mail.example.org")]).cert, [mail_permit])
    case("email-not-permitted", leaf(mail_permit, 118, san=[x509.RFC822Name("a@other.net")]).cert, [mail_permit])
    dn_permit = nc_inter(19, permitted=[x509.DirectoryName(name("O=Vellicor Test"))])
    case("dirname-permitted-ok", leaf(dn_permit, 119, san=[x509.DNSName("h.example")]).cert, [dn_permit])
    case("dirname-not-permitted", leaf(dn_permit, 120, subject=name("O=Other Org", "CN=leaf"),
                                       san=[x509.DNSName("h.example")]).cert, [dn_permit])
    dn_exclude = nc_inter(20, excluded=[x509.DirectoryName(name("O=Vellicor Test", "CN=banned"))])
    case("dirname-excluded", leaf(dn_exclude, 121, subject=name("O=Vellicor Test", "CN=banned"),
                                  san=[x509.DNSName("h.example")]).cert, [dn_exclude])
    with open(os.path.join(out, "cases.txt"), "w") as f:
        f.write("\n".join(cases) + "\n")
    revocations(os.path.join(out, "revocation"))
    crl_features(os.path.join(out, "crl-features"))
    ocsp_responses(os.path.join(out, "ocsp"))
    departures(os.path.join(out, "departures"), root)


def write_pems(folder, **certificates):
    os.makedirs(folder, exist_ok=True)
    for file, chain in certificates.items():
        with open(os.path.join(folder, file + ".pem"), "wb") as f:
            f.write(b"".join(pem(c.cert) for c in chain))


def departures(out, root):
    """Chains where the validation departs from plain RFC 5280 or where building must stop."""
    def ca(label, issuer, serial, **kw):
        kw.setdefault("ca", True)
        return make(name("O=Vellicor Test", "CN=" + label), issuer, serial, **kw)

    def user(issuer, serial):
        return make(name("O=Vellicor Test", "CN=user %d" % serial), issuer, serial, ca=False, key_usage="user")

    early = ca("Issued Before Its Issuer", root, 300, not_before=NOW - 20 * DAY)
    write_pems(os.path.join(out, "issued-before-issuer"), root=[root], untrusted=[early], cert=[user(early, 301)])
    bare = ca("No Basic Constraints", root, 302, ca=None)
    write_pems(os.path.join(out, "no-basic-constraints"), root=[root], untrusted=[bare], cert=[user(bare, 303)])
    write_pems(os.path.join(out, "no-policies"), root=[root], untrusted=[], cert=[user(root, 304)])
    chain, issuer = [], root
    for depth in range(33):
        issuer = ca("Depth %d" % depth, issuer, 400 + depth)
        chain.append(issuer)
    write_pems(os.path.join(out, "too-deep"), root=[root], untrusted=chain, cert=[user(issuer, 450)])
    first_key, second_key = ec.generate_private_key(ec.SECP256R1()), ec.generate_private_key(ec.SECP256R1())
    first = Ca(name("O=Vellicor Test", "CN=Loop A"), first_key, None)
    second = Ca(name("O=Vellicor Test", "CN=Loop B"), second_key, None)
    first_cert = make(first.subject, second, 460, ca=True)
    second_cert = make(second.subject, first, 461, ca=True)
    first_cert.key, second_cert.key = first_key, second_key
    first_cert.cert = resign(first_cert.cert, first_key, second_key)
    second_cert.cert = resign(second_cert.cert, second_key, first_key)
    write_pems(os.path.join(out, "issuer-loop"), root=[root], untrusted=[first_cert, second_cert],
               cert=[user(first_cert, 462)])


def resign(old, subject_key, issuer_key):
    """The certificate again for the given subject key, signed by the issuer key."""
    builder = (x509.CertificateBuilder().subject_name(old.subject).issuer_name(old.issuer)
               .public_key(subject_key.public_key()).serial_number(old.serial_number)
               .not_valid_before(NOW - 10 * DAY).not_valid_after(NOW + 3650 * DAY))
    for extension in old.extensions:
        if isinstance(extension.value, (x509.SubjectKeyIdentifier, x509.AuthorityKeyIdentifier)):
            continue
        builder = builder.add_extension(extension.value, extension.critical)
    return builder.sign(issuer_key, hashes.SHA256())


def distribution_point(url):
    return x509.CRLDistributionPoints([x509.DistributionPoint([x509.UniformResourceIdentifier(url)], None, None, None)])


def crl(issuer, entries, this_update=None, next_update=None):
    builder = (x509.CertificateRevocationListBuilder().issuer_name(issuer.subject)
               .last_update(this_update or NOW - DAY).next_update(next_update or NOW + 30 * DAY)
               .add_extension(x509.CRLNumber(1), False))
    for serial, reason, when in entries:
        entry = x509.RevokedCertificateBuilder().serial_number(serial).revocation_date(when)
        entry = entry.add_extension(x509.CRLReason(reason), False)
        builder = builder.add_revoked_certificate(entry.build())
    return builder.sign(issuer.key, hashes.SHA256())


def revocations(out):
    """A root and an intermediate that publish CRLs at crl.invalid; the leaves alice (good), bob
    (superseded a day ago), carol (keyCompromise a day ago) and held (certificateHold)."""
    os.makedirs(out, exist_ok=True)
    root = make(name("O=Vellicor Test", "CN=Revocation Root"), None, 1, ca=True)
    inter = make(name("O=Vellicor Test", "CN=Revocation Intermediate"), root, 2, ca=True)
    inter.cert = sign_with_dp(inter, root, "http://crl.invalid/root.crl")
    leaves = {}
    for serial, label in enumerate(["alice", "bob", "carol", "held", "stranger"], start=100):
        leaf = make(name("O=Vellicor Test", "CN=" + label), inter, serial, ca=False, key_usage="user",
                    not_before=NOW - 5 * DAY)
        leaf.cert = sign_with_dp(leaf, inter, "http://crl.invalid/inter.crl", responder_at("http://ocsp.invalid/ocsp"))
        leaves[label] = leaf
    responder = make(name("O=Vellicor Test", "CN=Revocation Responder"), inter, 50, ca=False, key_usage="sign-only")
    responder.cert = with_extensions(responder, inter, x509.ExtendedKeyUsage([x509.oid.ExtendedKeyUsageOID.OCSP_SIGNING]),
                                     x509.OCSPNoCheck())
    revoked_at = NOW - DAY
    inter_crl = crl(inter, [(101, x509.ReasonFlags.superseded, revoked_at),
                            (102, x509.ReasonFlags.key_compromise, revoked_at),
                            (103, x509.ReasonFlags.certificate_hold, revoked_at)])
    root_crl = crl(root, [])
    files = {"root.pem": pem(root.cert), "inter.pem": pem(inter.cert),
             "root.crl": root_crl.public_bytes(serialization.Encoding.DER),
             "inter.crl": inter_crl.public_bytes(serialization.Encoding.DER),
             "root-crl.pem": root_crl.public_bytes(serialization.Encoding.PEM),
             "inter-crl.pem": inter_crl.public_bytes(serialization.Encoding.PEM)}
    files["ocsp.pem"] = pem(responder.cert)
    files["ocsp.key"] = responder.key.private_bytes(serialization.Encoding.PEM, serialization.PrivateFormat.PKCS8,
                                                    serialization.NoEncryption())
    files["index.txt"] = ocsp_index(leaves, {"bob": (revoked_at, "superseded"), "carol": (revoked_at, "keyCompromise"),
                                             "held": (revoked_at, "certificateHold,holdInstructionReject")}).encode()
    for label, leaf in leaves.items():
        files[label + ".pem"] = pem(leaf.cert)
    for file, data in files.items():
        with open(os.path.join(out, file), "wb") as f:
            f.write(data)


def ocsp_index(leaves, revoked):
    """The index file of openssl ocsp for every leaf but the stranger."""
    stamp = lambda when: when.strftime("%y%m%d%H%M%SZ")
    lines = []
    for label, leaf in leaves.items():
        if label == "stranger":
            continue
        expiry = getattr(leaf.cert, "not_valid_after_utc", None) or leaf.cert.not_valid_after
        status, when = ("R", "%s,%s" % (stamp(revoked[label][0]), revoked[label][1])) if label in revoked else ("V", "")
        lines.append("\t".join([status, stamp(expiry), when, "%X" % leaf.cert.serial_number, "unknown",
                                "/O=Vellicor Test/CN=" + label]))
    return "\n".join(lines) + "\n"


def responder_at(url):
    return x509.AuthorityInformationAccess([x509.AccessDescription(
        x509.oid.AuthorityInformationAccessOID.OCSP, x509.UniformResourceIdentifier(url))])


def with_extensions(subject, issuer, *extensions):
    """The subject's certificate again, with further extensions."""
    old = subject.cert
    builder = (x509.CertificateBuilder().subject_name(old.subject).issuer_name(old.issuer)
               .public_key(subject.key.public_key()).serial_number(old.serial_number)
               .not_valid_before(getattr(old, "not_valid_before_utc", None) or old.not_valid_before)
               .not_valid_after(getattr(old, "not_valid_after_utc", None) or old.not_valid_after))
    for extension in old.extensions:
        builder = builder.add_extension(extension.value, extension.critical)
    for extension in extensions:
        builder = builder.add_extension(extension, False)
    return builder.sign(issuer.key, hashes.SHA256())


def ocsp_responses(out):
    """A root and an intermediate whose certificates name the responder http://ocsp.invalid/<name>: the
    intermediate (good, answered by the root's responder) and the leaves alice (good), bob (superseded a
    day ago) and carol (keyCompromise a day ago), answered by the intermediate's responder. Both responders
    carry id-pkix-ocsp-nocheck. Also alice-rogue.ocsp (signed by the root's responder, which the
    intermediate did not delegate) and alice-old.ocsp (next update a week ago)."""
    os.makedirs(out, exist_ok=True)
    root = make(name("O=Vellicor Test", "CN=OCSP Root"), None, 1, ca=True)

    def responder_url(label):
        return x509.AuthorityInformationAccess([x509.AccessDescription(
            x509.oid.AuthorityInformationAccessOID.OCSP, x509.UniformResourceIdentifier("http://ocsp.invalid/" + label))])

    def responder(issuer, serial, label):
        r = make(name("O=Vellicor Test", "CN=" + label), issuer, serial, ca=False, key_usage="sign-only")
        r.cert = with_extensions(r, issuer, x509.ExtendedKeyUsage([x509.oid.ExtendedKeyUsageOID.OCSP_SIGNING]),
                                 x509.OCSPNoCheck())
        return r

    inter = make(name("O=Vellicor Test", "CN=OCSP Intermediate"), root, 2, ca=True)
    inter.cert = with_extensions(inter, root, responder_url("inter"))
    delegated, root_responder = responder(inter, 3, "OCSP Responder"), responder(root, 4, "Root Responder")
    leaves = {}
    for serial, label in enumerate(["alice", "bob", "carol"], start=100):
        leaf = make(name("O=Vellicor Test", "CN=" + label), inter, serial, ca=False, key_usage="user",
                    not_before=NOW - 5 * DAY)
        leaf.cert = with_extensions(leaf, inter, responder_url(label))
        leaves[label] = leaf

    def response(subject, issuer, signer, status, reason=None, next_update=NOW + 7 * DAY):
        revoked = NOW - DAY if status == ocsp.OCSPCertStatus.REVOKED else None
        builder = (ocsp.OCSPResponseBuilder()
                   .add_response(subject.cert, issuer.cert, hashes.SHA1(), status, NOW - DAY, next_update, revoked, reason)
                   .responder_id(ocsp.OCSPResponderEncoding.HASH, signer.cert).certificates([signer.cert]))
        return builder.sign(signer.key, hashes.SHA256()).public_bytes(serialization.Encoding.DER)

    good, revoked = ocsp.OCSPCertStatus.GOOD, ocsp.OCSPCertStatus.REVOKED
    alice, bob, carol = leaves["alice"], leaves["bob"], leaves["carol"]
    files = {"root.pem": pem(root.cert), "inter.pem": pem(inter.cert),
             "inter.ocsp": response(inter, root, root_responder, good),
             "alice.ocsp": response(alice, inter, delegated, good),
             "bob.ocsp": response(bob, inter, delegated, revoked, x509.ReasonFlags.superseded),
             "carol.ocsp": response(carol, inter, delegated, revoked, x509.ReasonFlags.key_compromise),
             "alice-rogue.ocsp": response(alice, inter, root_responder, good),
             "alice-old.ocsp": response(alice, inter, delegated, good, next_update=NOW - 7 * DAY)}
    for label, leaf in leaves.items():
        files[label + ".pem"] = pem(leaf.cert)
    for file, data in files.items():
        with open(os.path.join(out, file), "wb") as f:
            f.write(data)


def sign_with_dp(subject, issuer, url, *extensions):
    """The subject's certificate again, with a CRL distribution point and further extensions."""
    return with_extensions(subject, issuer, distribution_point(url), *extensions)


def der(tag, body):
    if len(body) < 0x80:
        return bytes([tag, len(body)]) + body
    size = len(body).to_bytes((len(body).bit_length() + 7) // 8, "big")
    return bytes([tag, 0x80 | len(size)]) + size + body


def crl_without_next_update(issuer):
    """A v1 CRL without nextUpdate and without entries, which the CRL builders cannot write."""
    algorithm = der(0x30, der_oid("1.2.840.10045.4.3.2"))
    this_update = der(0x17, (NOW - DAY).strftime("%y%m%d%H%M%SZ").encode())
    tbs = der(0x30, algorithm + issuer.subject.public_bytes() + this_update)
    signature = issuer.key.sign(tbs, ec.ECDSA(hashes.SHA256()))
    return der(0x30, tbs + algorithm + der(0x03, b"\0" + signature))


def crl_features(out):
    """CRLs at crl.invalid/NAME for the distribution-point shapes: an indirect CRL of a CRL authority with
    certificate-issuer entries, an entry with an unknown critical extension, a delta CRL beside its base, directory
    and relative point names served from lookup/, and an issuing distribution point of another scope.
    cases.txt: leaf, expected verdict (good, revoked, open), extra openssl options ("departs" where we
    depart from openssl on purpose), CRL files. cache/
    holds CRLs of the intermediate for the cache tests."""
    os.makedirs(os.path.join(out, "lookup"), exist_ok=True)
    os.makedirs(os.path.join(out, "cache"), exist_ok=True)
    at = lambda label: "http://crl.invalid/" + label
    root = make(name("O=Vellicor Test", "CN=CRL Features Root"), None, 1, ca=True)
    inter = make(name("O=Vellicor Test", "CN=CRL Features Intermediate"), root, 2, ca=True)
    inter.cert = sign_with_dp(inter, root, at("root.crl"))
    authority = make(name("O=Vellicor Test", "CN=CRL Authority"), root, 3, ca=True)
    authority.cert = sign_with_dp(authority, root, at("root.crl"))
    other = make(name("O=Vellicor Test", "CN=Other Issuer"), root, 4, ca=True)
    files = {"root.pem": pem(root.cert), "untrusted.pem": pem(inter.cert) + pem(authority.cert)}
    cases = []

    def leaf(label, serial, point, verdict, crls, options=""):
        subject = make(name("O=Vellicor Test", "CN=" + label), inter, serial, ca=False, key_usage="user",
                       not_before=NOW - 5 * DAY)
        subject.cert = with_extensions(subject, inter, x509.CRLDistributionPoints([point]))
        files[label + ".pem"] = pem(subject.cert)
        cases.append("\t".join([label, verdict, options, " ".join(crls)]))

    def write_crl(file, issuer, entries, **kw):
        builder = (x509.CertificateRevocationListBuilder().issuer_name(issuer.subject)
                   .last_update(kw.get("this_update", NOW - DAY)).next_update(kw.get("next_update", NOW + 30 * DAY))
                   .add_extension(x509.CRLNumber(kw.get("number", 1)), False))
        for extension in kw.get("extensions", []):
            builder = builder.add_extension(extension, True)
        for serial, extensions in entries:
            entry = x509.RevokedCertificateBuilder().serial_number(serial).revocation_date(NOW - DAY)
            for extension, critical in extensions:
                entry = entry.add_extension(extension, critical)
            builder = builder.add_revoked_certificate(entry.build())
        signed = builder.sign(issuer.key, hashes.SHA256())
        files[file] = signed.public_bytes(serialization.Encoding.DER)
        files[file[:-4] + "-crl.pem"] = signed.public_bytes(serialization.Encoding.PEM)

    def idp(full_name=None, indirect=False):
        return x509.IssuingDistributionPoint(full_name, None, False, False, None, indirect, False)

    reason = lambda flag: (x509.CRLReason(flag), False)
    issued_by = lambda ca: (x509.CertificateIssuer([x509.DirectoryName(ca.subject)]), True)
    key_compromise = x509.ReasonFlags.key_compromise
    write_crl("root.crl", root, [])
    indirect_point = x509.DistributionPoint([x509.UniformResourceIdentifier(at("indirect.crl"))], None, None,
                                            [x509.DirectoryName(authority.subject)])
    write_crl("indirect.crl", authority,
              [(200, [reason(key_compromise), issued_by(inter)]), (201, [reason(key_compromise), issued_by(other)]),
               (202, [reason(key_compromise)])],
              extensions=[idp([x509.UniformResourceIdentifier(at("indirect.crl"))], indirect=True)])
    for label, serial, verdict in [("indirect-revoked", 200, "revoked"), ("indirect-other-issuer", 201, "good"),
                                   ("indirect-issuer-carried", 202, "good")]:
        leaf(label, serial, indirect_point, verdict, ["indirect-crl.pem"], "-extended_crl")
    unknown = (x509.UnrecognizedExtension(ObjectIdentifier("1.3.6.1.4.1.55555.7"), b"\x05\x00"), True)
    write_crl("critical-entry.crl", inter, [(210, [reason(key_compromise), unknown])])
    leaf("critical-entry", 210, x509.DistributionPoint([x509.UniformResourceIdentifier(at("critical-entry.crl"))],
                                                       None, None, None), "open", ["critical-entry-crl.pem"])
    write_crl("base.crl", inter, [])
    write_crl("delta.crl", inter, [(220, [reason(key_compromise)])], number=2, extensions=[x509.DeltaCRLIndicator(1)])
    delta_point = x509.DistributionPoint([x509.UniformResourceIdentifier(at("delta.crl")),
                                          x509.UniformResourceIdentifier(at("base.crl"))], None, None, None)
    # openssl verify takes the delta for a complete CRL even without -use_deltas; here the base decides.
    leaf("delta-ignored", 220, delta_point, "good", ["delta-crl.pem", "base-crl.pem"], "departs")
    directory = x509.DirectoryName(name("O=Vellicor Test", "CN=CRL Directory"))
    write_crl("lookup/directory.crl", inter, [(231, [reason(key_compromise)])], extensions=[idp([directory])])
    leaf("dp-directory-name", 230, x509.DistributionPoint([directory], None, None, None), "good",
         ["lookup/directory-crl.pem"])
    leaf("dp-directory-name-revoked", 231, x509.DistributionPoint([directory], None, None, None), "revoked",
         ["lookup/directory-crl.pem"])
    partition = x509.RelativeDistinguishedName([x509.NameAttribute(NameOID.COMMON_NAME, "Partition 1")])
    partition_name = x509.DirectoryName(x509.Name(list(inter.subject.rdns) + [partition]))
    write_crl("lookup/partition.crl", inter, [(233, [reason(key_compromise)])], extensions=[idp([partition_name])])
    leaf("dp-relative-name", 232, x509.DistributionPoint(None, partition, None, None), "good",
         ["lookup/partition-crl.pem"])
    leaf("dp-relative-name-revoked", 233, x509.DistributionPoint(None, partition, None, None), "revoked",
         ["lookup/partition-crl.pem"])
    write_crl("scoped.crl", inter, [], extensions=[idp([x509.UniformResourceIdentifier(at("elsewhere.crl"))])])
    leaf("idp-other-scope", 240, x509.DistributionPoint([x509.UniformResourceIdentifier(at("scoped.crl"))], None, None,
                                                        None), "open", ["scoped-crl.pem"])
    write_crl("cache/old.crl", inter, [], this_update=NOW - 20 * DAY, next_update=NOW - 10 * DAY)
    write_crl("cache/fresh.crl", inter, [])
    write_crl("cache/later.crl", inter, [], next_update=NOW + 60 * DAY)
    write_crl("cache/future.crl", inter, [], this_update=NOW + 2 * DAY, next_update=NOW + 30 * DAY)
    files["cache/no-next.crl"] = crl_without_next_update(inter)
    files["cases.txt"] = ("\n".join(cases) + "\n").encode()
    for file, data in files.items():
        with open(os.path.join(out, file), "wb") as f:
            f.write(data)


def qualified(out):
    """Made in the test's run, as its times count in whole days from now: a qualified chain issued in
    "DE" whose CAs expired 650 and 600 days ago, leaves that expired 1825 and 1826 days ago (and one
    without the non-repudiation key), leaves valid for 1831 and 1832 days, and CRLs issued now.
    roots.der lists the root as qualified."""
    os.makedirs(out, exist_ok=True)
    root = make(name("C=DE", "O=Vellicor Test", "CN=Qualified Root"), None, 1, ca=True,
                not_before=NOW - 2450 * DAY, not_after=NOW - 650 * DAY)
    inter = make(name("C=DE", "O=Vellicor Test", "CN=Qualified Intermediate"), root, 2, ca=True,
                 not_before=NOW - 2400 * DAY, not_after=NOW - 600 * DAY)
    inter.cert = sign_with_dp(inter, root, "http://crl.invalid/root.crl")
    files = {"root.pem": pem(root.cert), "inter.pem": pem(inter.cert)}
    hour = datetime.timedelta(hours=1)
    for serial, (label, usage, start, end) in enumerate([
            ("expired-1825", "non-repudiation", NOW - 2300 * DAY, NOW - 1825 * DAY - hour),
            ("expired-1826", "non-repudiation", NOW - 2300 * DAY, NOW - 1826 * DAY - hour),
            ("expired-1825-unqualified", "user", NOW - 2300 * DAY, NOW - 1825 * DAY - hour),
            ("valid-1831", "non-repudiation", NOW - 10 * DAY, NOW + 1821 * DAY),
            ("valid-1832", "non-repudiation", NOW - 10 * DAY, NOW + 1822 * DAY)], start=100):
        leaf = make(name("C=DE", "O=Vellicor Test", "CN=" + label), inter, serial, ca=False, key_usage=usage,
                    not_before=start, not_after=end)
        leaf.cert = sign_with_dp(leaf, inter, "http://crl.invalid/inter.crl")
        files[label + ".pem"] = pem(leaf.cert)
    files["root.crl"] = crl(root, []).public_bytes(serialization.Encoding.DER)
    files["inter.crl"] = crl(inter, []).public_bytes(serialization.Encoding.DER)
    entry = der(0x30, der(0x0A, b"\x02") + root.cert.public_bytes(serialization.Encoding.DER))
    files["roots.der"] = der(0x30, entry)
    for file, data in files.items():
        with open(os.path.join(out, file), "wb") as f:
            f.write(data)


if __name__ == "__main__":
    if sys.argv[1] == "--qualified":
        qualified(sys.argv[2])
    else:
        main(sys.argv[1])
