{* Vectors in Free Pascal's object style. }
unit Vectors;

{$mode objfpc}

interface

type
  {* A vector as an old-style object. }
  TVec = object
  private
    FX, FY: Double;
    function GetLen: Double;
  public
    {* Its length. }
    property Len: Double read GetLen;
    {* Its first coordinate. }
    property X: Double read FX write FX;
  end;

  {* A generic list. }
  generic TList<T> = class(TObject)
  public
    {* Adds one. }
    function Add(const Item: T): Integer;
    {* The number of items. }
    property Count: Integer read GetCount;
  end;

  {* A specialised list. }
  TVecList = specialize TList<TVec>;

{* Adds two vectors. }
operator + (const A, B: TVec) R: TVec;

var
  {* Shared with C. }
  GVec: TVec; cvar; external;
  {* Read from the include file. }
  Origin: {$I origin.inc};

{* A unit-level property. }
property Zero: TVec read Origin;

implementation

end.
