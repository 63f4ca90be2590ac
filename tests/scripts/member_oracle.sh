#!/usr/bin/env bash
# The member check of `make corpus` (tools/member_oracle.py) on one small
# unit: records of fields alone, class constants and objects' properties are
# left out, a nested class counts under its qualified name (TCls.TInner) with
# its members, a record with methods counts with its operators
# and the names of its variant part, strict visibilities count, a member that
# only Corvane reads is reported as invented, and an exclusion takes it out of
# the figures.
#
#   member_oracle.sh CORVANE SOURCE_DIR
#
# Needs corvane_members beside CORVANE, python3 and makeskel (fp-utils);
# exit status 77 (skipped) without them.
set -u
program_dir=$(cd "$(dirname "$1")" && pwd)
source_dir=$(cd "$2" && pwd)
members=$program_dir/corvane_members
python=$(command -v python3 2>/dev/null) || python=
if [ -z "$python" ] || ! command -v makeskel > /dev/null || [ ! -x "$members" ]; then
  echo "SKIPPED: the member check needs python3, makeskel (fp-utils) and $members."
  exit 77
fi
[ -d /usr/share/fpcsrc/3.2.2/packages ] || { echo "SKIPPED: the Free Pascal source tree is not installed."; exit 77; }

work=$(mktemp -d "${TMPDIR:-/tmp}/corvane-oracle-test.XXXXXX")
trap 'rm -rf "$work"' EXIT
cat > "$work/oraclefix.pp" <<'PAS'
unit oraclefix;
{$mode objfpc}{$modeswitch advancedrecords}
interface
type
  TRec = record A: Integer; end;
  TAdv = record
  private
    FX: Integer;
  public
    class operator +(const A, B: TAdv): TAdv;
    class operator Equal(const A, B: TAdv): Boolean;
    procedure Clear;
    property X: Integer read FX;
    case Tag: Integer of
      0: (I: Integer);
      1: (E: record Lo, Hi: Byte; end; F: Byte);
  end;
  TObj = object
    F: Integer;
    procedure M;
    property P: Integer read F;
  end;
  TCls = class
  strict private
    FOpen: function(Name: PChar): Integer; cdecl;
    FLog: procedure(Fmt: PChar); cdecl; varargs;
  private
    type TInner = class Z: Integer; end;
    const K = 1;
  public
    procedure A; overload;
    procedure A(X: Integer); overload; deprecated 'use B';
{$if FPC_FULLVERSION >= 30000}
    procedure NewOnly;
{$endif}
    property Items[I: Integer]: Integer read GetItem; default;
  end;
  IFoo = interface procedure Q; end;
implementation
end.
PAS
echo "$work/oraclefix.pp" > "$work/list.txt"
# makeskel gives FPC_FULLVERSION no value, so only Corvane reads NewOnly.
printf '%s\tTCls.NewOnly\tmakeskel has no FPC_FULLVERSION\n' "$work/oraclefix.pp" > "$work/exclusions.txt"
: > "$work/none.txt"

failed=0
check() {
  local label=$1 expected=$2 actual
  shift 2
  actual=$("$python" "$source_dir/tools/member_oracle.py" "$members" "$work/list.txt" "$@" 2>&1 |
           grep -E '^(classes|members) (matched|invented|lost|excluded)|^  ')
  if [ "$actual" != "$expected" ]; then
    echo "FAILED: $label"
    diff <(echo "$expected") <(echo "$actual")
    failed=1
  fi
}

check "without exclusions" "classes matched: 5
classes invented: 0
classes lost: 0
classes excluded: 0
members matched: 17
members invented: 1
members lost: 0
members excluded: 0
  members invented: $work/oraclefix.pp: TCls.NewOnly" --exclusions "$work/none.txt"

check "with the exclusion" "classes matched: 5
classes invented: 0
classes lost: 0
classes excluded: 0
members matched: 17
members invented: 0
members lost: 0
members excluded: 1" --exclusions "$work/exclusions.txt"

exit $failed
