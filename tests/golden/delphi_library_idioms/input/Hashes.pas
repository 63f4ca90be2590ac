{$I Guard.inc}
unit Hashes;

interface

uses Streams;

const
  { The golden ratio of 64 bits. }
  GoldenGamma = $9E3779B97F4A7C15;
  MaxQWord = 18446744073709551615;
  MaxInt64 = $7FFFFFFFFFFFFFFF;
  Bits = %1010 or &17;
  Scale = 1E5;
  Mixed = $8a + Bits - a;
  CRLF = #13#10;
  {$IF $7FFFFFFFFFFFFFFF > $7FFFFFFFFFFFFFFE}
  Wide = True;
  {$ENDIF}

type
  THashEvent = procedure(Sender: TObject; Value: Int64) of object;

  {$IFDEF NEVER}
  THashOld = class
  {$IFEND}

  THasher = class(Streams.TStreamBase)
  private
    FSeed: Int64;
    FOnHash: THashEvent;
  public
    function Hash(const Data; Count: Integer): UInt64;
    property Seed: Int64 read FSeed write FSeed default $8a;
    property OnHash: THashEvent read FOnHash write FOnHash;
  end;

implementation

end.
