{* Jednotka pro sklad. Pøíliš luouèkı kùò úpìl ïábelské ódy; Bär & Müller <s.r.o.>.
   @author Jan Novák
   @version 1.0
   @copyright (c) Firma s.r.o.
   @note Poznámka k jednotce. }
unit Sklad;

interface

const
  {* Nejvìtší poèet poloek. }
  Kapacita = 100;

type
  {* Druh zboí. }
  TDruh = (dPotravina, dNaradi);

  {* Poloka skladu, viz @see(Kapacita, kapacita). }
  TPolozka = class
  private
    {* Soukromé pole. }
    FNazev: string;
  protected
    {* Chránìná metoda. }
    procedure Zmena; virtual;
  public
    {* Vytvoøí poloku.
       @param ANazev název poloky
       @raises EChyba kdy je název prázdnı
       @return nic }
    constructor Create(const ANazev: string);
  published
    {* Název. }
    property Nazev: string read FNazev;
  automated
    {* Vytiskne poloku. }
    procedure Tisk;
  end;

  {* Rozhraní skladu. }
  ISklad = interface
    {* Pøidá poloku. }
    procedure Pridej(P: TPolozka);
  end;

  {* Automatizace skladu. }
  DSklad = dispinterface
    procedure Otevri;
  end;

  {* Bod v prostoru. }
  TBod = object
    X: Integer;
  end;

var
  {* Aktuální sklad. }
  Aktualni: ISklad;

{* Najde poloku.
   @param Nazev hledanı název
   @return nalezená poloka }
function Najdi(const Nazev: string): TPolozka;

implementation

end.
