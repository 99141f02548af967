#!/usr/bin/env python3
"""Attribute certificates of the test PKI, written with asn1crypto and signed by the intermediate
with python3-cryptography. Usage: make-attribute-certificates.py PKI_DIR OUT_DIR. Each NAME.der:
v2 (alice by issuer and serial, issued by the intermediate, three role values), v1 (the same in the
first version's form, [0] subject), v1-entity (v1 naming alice by entityName, [1] subject), bob (v2
for bob), expired (valid until two days ago), critical (an unknown critical extension), bad-signature
(one signature byte flipped), v2form-basecertid (an issuer naming a baseCertificateID) and revoked
(keyCompromise a day ago in lookup/inter.crl; lookup/root.crl revokes nothing)."""
import datetime
import os
import sys

from asn1crypto import cms, core, x509 as ax509
from cryptography import x509
from cryptography.hazmat.primitives import hashes, serialization
from cryptography.hazmat.primitives.asymmetric import padding


def load(pki, name):
    with open(os.path.join(pki, name + ".pem"), "rb") as f:
        return x509.load_pem_x509_certificate(f.read())


def main(pki, out):
    os.makedirs(out, exist_ok=True)
    now = datetime.datetime.now(datetime.timezone.utc).replace(microsecond=0)
    day = datetime.timedelta(days=1)
    inter = load(pki, "inter")
    with open(os.path.join(pki, "inter.key"), "rb") as f:
        inter_key = serialization.load_pem_private_key(f.read(), None)
    inter_name = ax509.Name.load(inter.subject.public_bytes())

    def issuer_serial(holder):
        return cms.IssuerSerial({"issuer": [ax509.GeneralName({"directory_name": ax509.Name.load(holder.issuer.public_bytes())})],
                                 "serial": holder.serial_number})

    roles = cms.AttCertAttribute({"type": "role", "values": [
        cms.RoleSyntax({"role_name": ax509.GeneralName({"uniform_resource_identifier": "urn:role:" + r})})
        for r in ("signer", "approver", "auditor")]})

    def info_v2(holder, serial, start, end, extensions=None, issuer=None):
        fields = {
            "version": "v2",
            "holder": cms.Holder({"base_certificate_id": issuer_serial(holder)}),
            "issuer": issuer or cms.AttCertIssuer({"v2_form": cms.V2Form(
                {"issuer_name": [ax509.GeneralName({"directory_name": inter_name})]})}),
            "signature": {"algorithm": "sha256_rsa"},
            "serial_number": serial,
            "att_cert_validity_period": {"not_before_time": start, "not_after_time": end},
            "attributes": [roles],
        }
        if extensions:
            fields["extensions"] = extensions
        return cms.AttributeCertificateInfoV2(fields)

    def info_v1(holder, serial, subject):
        return cms.AttributeCertificateInfoV1({
            "subject": subject,
            "issuer": [ax509.GeneralName({"directory_name": inter_name})],
            "signature": {"algorithm": "sha256_rsa"},
            "serial_number": serial,
            "att_cert_validity_period": {"not_before_time": now - day, "not_after_time": now + 365 * day},
            "attributes": [ax509.Attribute.load(roles.dump())],
        })

    def signed(info, v1=False, flip=False):
        signature = inter_key.sign(info.dump(), padding.PKCS1v15(), hashes.SHA256())
        if flip:
            signature = signature[:-1] + bytes([signature[-1] ^ 1])
        kind = cms.AttributeCertificateV1 if v1 else cms.AttributeCertificateV2
        return kind({"ac_info": info, "signature_algorithm": {"algorithm": "sha256_rsa"},
                     "signature": signature}).dump(force=True)

    alice, bob = load(pki, "alice"), load(pki, "bob")
    unknown = ax509.Extension({"extn_id": "1.3.6.1.4.1.55555.9", "critical": True, "extn_value": core.ParsableOctetString(b"\x05\x00")})
    made = {
        "v2": signed(info_v2(alice, 0x4001, now - day, now + 365 * day)),
        "v1": signed(info_v1(alice, 0x4002, cms.AttCertSubject({"base_certificate_id": issuer_serial(alice)})), True),
        "v1-entity": signed(info_v1(alice, 0x4003, cms.AttCertSubject({"subject_name": [
            ax509.GeneralName({"directory_name": ax509.Name.load(alice.subject.public_bytes())})]})), True),
        "bob": signed(info_v2(bob, 0x4004, now - day, now + 365 * day)),
        "expired": signed(info_v2(alice, 0x4005, now - 30 * day, now - 2 * day)),
        "critical": signed(info_v2(alice, 0x4006, now - day, now + 365 * day, [unknown])),
        "bad-signature": signed(info_v2(alice, 0x4007, now - day, now + 365 * day), flip=True),
        "v2form-basecertid": signed(info_v2(alice, 0x4008, now - day, now + 365 * day, issuer=cms.AttCertIssuer(
            {"v2_form": cms.V2Form({"issuer_name": [ax509.GeneralName({"directory_name": inter_name})],
                                    "base_certificate_id": issuer_serial(alice)})}))),
    }
    made["revoked"] = signed(info_v2(alice, 0x4009, now - 5 * day, now + 365 * day))
    root = load(pki, "root")
    with open(os.path.join(pki, "root.key"), "rb") as f:
        root_key = serialization.load_pem_private_key(f.read(), None)
    os.makedirs(os.path.join(out, "lookup"), exist_ok=True)

    def crl(issuer, key, serials, name):
        builder = (x509.CertificateRevocationListBuilder().issuer_name(issuer.subject).last_update(now - day)
                   .next_update(now + 7 * day)
                   .add_extension(x509.AuthorityKeyIdentifier.from_issuer_public_key(key.public_key()), critical=False)
                   .add_extension(x509.CRLNumber(1), critical=False))
        for serial in serials:
            builder = builder.add_revoked_certificate(
                x509.RevokedCertificateBuilder().serial_number(serial).revocation_date(now - day)
                .add_extension(x509.CRLReason(x509.ReasonFlags.key_compromise), critical=False).build())
        with open(os.path.join(out, "lookup", name), "wb") as f:
            f.write(builder.sign(key, hashes.SHA256()).public_bytes(serialization.Encoding.DER))

    crl(inter, inter_key, [0x4009], "inter.crl")
    crl(root, root_key, [], "root.crl")
    for name, der in made.items():
        with open(os.path.join(out, name + ".der"), "wb") as f:
            f.write(der)


if __name__ == "__main__":
    main(sys.argv[1], sys.argv[2])
