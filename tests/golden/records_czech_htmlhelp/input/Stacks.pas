{* Stacks and counters written the Free Pascal way. }
unit Stacks;

{$mode objfpc}{$H+}
{$modeswitch advancedrecords}
{$modeswitch typehelpers}

interface

type
  {* A stack of values of one type. }
  generic TStack<T> = record
  private
    {* The values, the last on top. }
    FItems: array of T;
    {* How many values there are. }
    FCount: Integer;
  public
    {* Puts @code(Value) on top. }
    procedure Push(const Value: T);
    {* Takes the value on top. }
    function Pop: T;
    {* How many values there are. }
    property Count: Integer read FCount;
  end;

  {* What a token is. }
  TTokenKind = (tkWord, tkNumber);

  {* A token of the text. }
  TToken = record
  strict private
    FStart: Integer;
  public
    {* Where the token starts. }
    property Start: Integer read FStart;
    {* The token's kind and value. }
    case Kind: TTokenKind of
      tkWord: (Word: ShortString);
      tkNumber: (Number: Int64);
  end;

  {* More for every whole number. }
  TIntegerHelper = type helper for Integer
    {* The number in hexadecimal. }
    function ToHex: string;
  end;

  {* More for every token. }
  TTokenHelper = record helper for TToken
    {* True for a word. }
    function IsWord: Boolean;
  end;

  {* Counts what it is told. }
  TCounter = class
  public
    {* The most it counts. }
    const Limit = 1000;
  private
    type
      {* One step. }
      TStep = 1..10;
  public
    {* Counts one more. }
    procedure Increment;
  end;

implementation

end.
